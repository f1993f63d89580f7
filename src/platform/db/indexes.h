#pragma once

#include "platform/db/key.h"

namespace virmo::db {

class Table;

/// The tags of a table: which keys a row has, and what a change of the row does to them.
///
/// A tag that cannot be maintained, or an index that is missing or damaged, does not keep the rows from being
/// read, but every write is refused: it would leave the index wrong for those who can read it.
class Indexes : Pinned {
public:
    struct Change {
        std::size_t tag;
        std::optional<std::string> old_key;
        std::optional<std::string> new_key;
    };
    using Changes = std::vector<Change>;

    struct Built {
        TagHeader header;
        KeyList keys;
    };

    /// The file is null when the table has none.
    Indexes(Table& table, host::File* file);

    /// No tag is primary here: only a container knows. Throws when the index cannot be read.
    std::vector<Tag> tags() const;
    /// Throws `unknown_tag`.
    std::size_t position(std::string_view name) const;
    std::size_t size() const { return keys_.size(); }
    /// Null for a tag that cannot be maintained.
    const Key* find_key(std::size_t tag) const { return keys_[tag].get(); }
    /// Throws for such a tag.
    const Key& key(std::size_t tag) const;
    IndexFile& file() { return *file_; }

    /// Throws `not_unique` or `null_refused` when a key forbids the change. `before` is null for a new row.
    Changes plan(const Row* before, const Row& after);
    /// Once the row is written.
    void apply(const Changes& changes, RecordNumber record);

    /// Gathers the keys of a new tag. Throws as `plan` does.
    Built build(const Tag& tag);
    /// In place of a tag of the same name.
    void add(const Built& built);
    void remove(std::size_t tag);

    void flush();
    void refresh();

private:
    void read_keys();
    void require_readable() const;
    void require_unused(const Key& key, std::string_view bytes, bool is_used) const;
    std::uint32_t first_holder(std::size_t tag, const std::string& key);
    void apply_first_only(const Change& change, std::uint32_t record);

    Table& table_;
    /// Keys must not depend on anyone's variables or settings.
    expr::Environment environment_;
    std::optional<IndexFile> file_;
    std::vector<std::unique_ptr<Key>> keys_;
    /// Why the table cannot be written.
    std::optional<Error> obstacle_;
};

}  // namespace virmo::db
