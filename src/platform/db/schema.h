#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/base/code_page.h"
#include "platform/base/value.h"

namespace virmo::db {

enum class FieldType : char {
    character = 'C',
    varchar = 'V',
    memo = 'M',
    numeric = 'N',
    floating = 'F',
    integer = 'I',
    currency = 'Y',
    double_ = 'B',
    logical = 'L',
    date = 'D',
    date_time = 'T',
    varbinary = 'Q',
    blob = 'W',
    general = 'G',
};

struct Field {
    std::string name;  ///< a schema keeps it in lower case
    FieldType type = FieldType::character;
    int width = 0;  ///< a schema fills it in for the types whose size is fixed
    int decimals = 0;
    bool nullable = false;
    bool binary = false;  ///< text that other programs must not translate
    /// Above 0 for an integer field that numbers the rows appended with a 0 in it.
    int step = 0;

    Type value_type() const;
    bool in_memo_file() const;

    friend bool operator==(const Field&, const Field&) = default;
};

using Fields = std::vector<Field>;

/// Reads a list such as "ucet C(6), suma N(14,2) NULL, datum D, id I AUTOINC", in parentheses or without.
Fields parse_fields(std::string_view list);

/// A field by its name, in any case, or by its position from 0, which is faster in a long loop.
class FieldRef {
public:
    FieldRef(std::string_view name) : name_(name) {}
    FieldRef(const char* name) : name_(name) {}
    FieldRef(const std::string& name) : name_(name) {}
    template <std::integral Integer>
    FieldRef(Integer position) : position_(static_cast<std::size_t>(position)) {}

private:
    friend class Schema;
    std::string_view name_;
    std::optional<std::size_t> position_;
};

enum class Generation {
    current,
    older,  ///< what the DOS version and other programs read: types C, N, F, D, L, M and G, and no nulls
};

/// The fields of a table and their places in its records.
class Schema {
public:
    /// Where a field lies in a record. A bit is counted in the record's null flags; -1 for none.
    struct Place {
        std::size_t offset = 0;
        int length_bit = -1;
        int null_bit = -1;
    };

    /// Throws `invalid_argument` for a list that no table can have.
    explicit Schema(Fields fields, const CodePage& code_page = CodePage::windows(),
                    Generation generation = Generation::current, std::string source = {});

    /// The same layout, as `source` calls it.
    Schema(const Schema& layout, std::string source) : Schema(layout) { source_ = std::move(source); }

    /// What error texts call the table.
    const std::string& source() const { return source_; }
    const Fields& fields() const { return fields_; }
    std::size_t size() const { return fields_.size(); }
    std::optional<std::size_t> find(std::string_view name) const;
    /// Throws `unknown_name`.
    std::size_t position(FieldRef field) const {
        return field.position_ && *field.position_ < size() ? *field.position_ : position_by_name(field);
    }
    const Field& operator[](FieldRef field) const { return fields_[position(field)]; }

    /// The name in a table file, which has room for 10 characters: all that a free copy knows the field by.
    const std::string& short_name(std::size_t position) const { return short_names_[position]; }

    const CodePage& code_page() const { return *code_page_; }
    Generation generation() const { return generation_; }
    bool has_memos() const { return !memo_positions_.empty(); }
    const std::vector<std::size_t>& memo_positions() const { return memo_positions_; }

    const Place& place(std::size_t position) const { return places_[position]; }
    std::size_t flags_offset() const { return flags_offset_; }
    std::size_t record_length() const { return blank_record_.size(); }
    const std::string& blank_record() const { return blank_record_; }

private:
    std::size_t position_by_name(const FieldRef& field) const;
    void lay_out();
    void shorten_names();

    Fields fields_;
    const CodePage* code_page_;
    Generation generation_;
    std::string source_;
    std::vector<Place> places_;
    std::vector<std::string> short_names_;
    std::vector<std::size_t> memo_positions_;
    /// Open addressing: a position plus one, or 0.
    std::vector<std::uint16_t> by_name_;
    std::size_t flags_offset_ = 0;
    std::string blank_record_;
};

}  // namespace virmo::db
