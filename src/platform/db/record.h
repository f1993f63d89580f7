#pragma once

#include <map>

#include "platform/db/cursor.h"

namespace virmo::db {

/// A row that the engine is reading into or changing.
class Record : public Row {
public:
    Record(std::shared_ptr<const Schema> schema, std::shared_ptr<MemoFile> memos)
        : Row(std::move(schema), std::move(memos)) {}
    explicit Record(const Row& row) : Row(row) {}

    const std::string& image() const { return bytes_; }
    /// The bytes have the schema's record length.
    void load(RecordNumber record, std::string_view image) {
        record_ = record;
        image.copy(bytes_.data(), image.size());
        new_memos_.clear();
    }
    void set_record(RecordNumber record) { record_ = record; }
    void set_deleted(bool deleted) { bytes_[0] = deleted ? '*' : ' '; }

    void assign(FieldRef field, const Value& value, LongText long_text = LongText::cut);
    /// Takes a field from another state of the same table's row.
    void take(std::size_t position, const Record& other);

    /// Writes the memos that were assigned, and refers to them.
    void store_memos();

private:
    friend class RowMapper;

    void put(std::size_t position, std::string_view bytes, char fill, bool right_aligned = false);
    void set_flag_bit(int bit, bool set);
    void assign_content(std::size_t position, std::string_view content, LongText long_text);
    void assign_number(std::size_t position, const Decimal& number);
    void refer_to_memo(std::size_t position, std::uint32_t block);
    void blank(std::size_t position);
};

/// Carries the fields of rows of one table over into rows of another, by name.
class RowMapper {
public:
    /// `old_names` gives, by a target field's name, the source field of another name that it takes.
    RowMapper(const Schema& source, const Schema& target, LongText long_text,
              const std::map<std::string, std::string>& old_names = {});

    void leave_out(std::size_t target);

    /// Leaves the fields that the source lacks, and the deletion mark, as they are.
    void map(const Row& source, Record& target) const;
    /// Whether `map` leaves no field of the target as it was.
    bool fills_whole_row() const { return same_layout_; }
    /// Marks the target's fields that `map` fills.
    void mark(std::vector<bool>& assigned) const;
    /// The position of the source field that a target field takes.
    std::optional<std::size_t> source_of(std::size_t target) const;

private:
    struct Pair {
        std::size_t from;
        std::size_t to;
        /// The bytes mean the same on both sides.
        bool same_form;
    };

    void map_field(const Pair& pair, const Row& source, Record& target) const;

    std::vector<Pair> pairs_;
    bool same_layout_;
    LongText long_text_;
    /// Where a memo passes through on its way from row to row.
    mutable std::string memo_;
};

}  // namespace virmo::db
