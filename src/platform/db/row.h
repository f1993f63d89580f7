#pragma once

#include <initializer_list>
#include <memory>

#include "platform/db/schema.h"

namespace virmo::db {

/// Rows are numbered from 1; 0 is no row. A row appended to a buffer has a negative number, by which its
/// cursor finds it after the commit too.
using RecordNumber = std::int64_t;

/// Values by field name, in the order given: `{{"ucet", "311"}, {"ma_dat", 12.50_d}}`.
class Values {
public:
    struct Entry {
        std::string name;
        Value value;

        friend bool operator==(const Entry&, const Entry&) = default;
    };

    Values() = default;
    Values(std::initializer_list<Entry> entries) : entries_(entries) {}

    /// Adds the name, or replaces its value.
    Values& set(std::string_view name, Value value);
    Values& erase(std::string_view name);
    /// Null when the name is not among them.
    const Value* find(std::string_view name) const;
    /// Those that the schema has a field for.
    Values known_to(const Schema& schema) const;

    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    bool empty() const { return entries_.empty(); }

    friend bool operator==(const Values&, const Values&) = default;

private:
    friend class Row;
    std::vector<Entry> entries_;
};

std::ostream& operator<<(std::ostream& out, const Values& values);

class MemoFile;

/// One row of a table. A copy keeps its values, whatever becomes of the table or the cursor.
///
/// The typed readers give the type's empty value for a null, and throw `type_mismatch` for a field of another
/// type and `unknown_name` for a missing one.
class Row {
public:
    const Schema& schema() const { return *schema_; }
    bool has(std::string_view field) const { return schema_->find(field).has_value(); }
    bool has(std::string_view field, Type type) const;

    RecordNumber record() const { return record_; }
    bool deleted() const { return bytes_[0] == '*'; }

    Value value(FieldRef field) const;
    bool is_null(FieldRef field) const;
    /// As stored: a character field with its trailing blanks.
    std::string text(FieldRef field) const;
    /// Without leading and trailing blanks.
    std::string trimmed(FieldRef field) const;
    Decimal number(FieldRef field) const;
    /// The number cut toward zero.
    std::int64_t integer(FieldRef field) const { return number(field).to_integer(); }
    bool flag(FieldRef field) const;
    Date date(FieldRef field) const;
    DateTime date_time(FieldRef field) const;
    Bytes bytes(FieldRef field) const;

    /// Of all its fields, in their order.
    Values values() const;

    /// The bytes of the field in the record, in the table's code page; for a memo, only the reference to it.
    std::string_view raw(std::size_t position) const {
        return {bytes_.data() + schema_->place(position).offset,
                static_cast<std::size_t>(schema_->fields()[position].width)};
    }

protected:
    /// A blank row.
    Row(std::shared_ptr<const Schema> schema, std::shared_ptr<MemoFile> memos);

private:
    friend class Record;
    friend class RowMapper;

    std::size_t typed(FieldRef field, Type type) const;
    bool flag_bit(int bit) const;
    /// The bytes of a text or bytes field, wherever they lie.
    std::string_view content(std::size_t position, std::string& memo_buffer) const;
    std::uint32_t memo_block(std::size_t position) const;
    [[noreturn]] void damaged(std::size_t position) const;

    std::shared_ptr<const Schema> schema_;
    std::shared_ptr<MemoFile> memos_;
    RecordNumber record_ = 0;
    std::string bytes_;
    /// Contents that are not in the memo file yet, by the position of their field.
    std::vector<std::pair<std::size_t, std::string>> new_memos_;
};

}  // namespace virmo::db
