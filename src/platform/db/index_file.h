#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/host/file.h"

namespace virmo::db {

/// The header of one tag of a compound index. Its texts are in the table's code page.
struct TagHeader {
    std::string name;  ///< in upper case, at most 10 characters
    std::string expression;
    std::string filter;
    std::string collation;  ///< empty for byte order
    std::size_t key_length = 0;
    bool unique = false;     ///< holds only the first record of each key
    bool candidate = false;  ///< a primary or candidate key
    bool nullable = false;
    bool descending = false;  ///< keys are stored ascending all the same
    /// The byte that the file leaves off the end of keys: a blank for text, else 0. The file does not record
    /// it, so it is 0 after reading until `set_pad` is told.
    char pad = 0;

    friend bool operator==(const TagHeader&, const TagHeader&) = default;
};

/// Entries are ordered by the bytes of their key, then by record.
struct IndexEntry {
    std::string key;
    std::uint32_t record = 0;

    friend auto operator<=>(const IndexEntry&, const IndexEntry&) = default;
};

/// The entries of a new tag, gathered in any order and kept compactly.
class KeyList {
public:
    explicit KeyList(std::size_t key_length);

    /// The key has the tag's length.
    void add(std::string_view key, std::uint32_t record);
    void sort();
    /// Of a sorted list: removes all but the first entry of each key. False when there was nothing to remove.
    bool remove_repeated_keys();

    std::size_t size() const;
    std::string_view key(std::size_t position) const;
    std::uint32_t record(std::size_t position) const;
    std::size_t key_length() const { return key_length_; }
    /// All of them end to end: each its key, then its big-endian record number.
    std::string_view entries() const { return entries_; }

private:
    std::size_t entry_size() const { return key_length_ + sizeof(std::uint32_t); }

    std::size_t key_length_;
    std::string entries_;
};

/// A compound index: named B+trees of keys and record numbers. It knows nothing of tables, expressions or
/// locks, and enforces no uniqueness. Tags are addressed by their position in `tags()`. A damaged file gives
/// a `damaged_index` error that names it.
///
/// Changes gather in memory until `flush`. The file is written only in whole 512-byte pages at page
/// boundaries, one page to a write except for new pages at its end. After an error in a change or in
/// `flush`, call `discard`.
class IndexFile : Pinned {
public:
    /// Writes an index without tags into an empty file.
    static void create(host::File& file);

    /// The file must outlive the object.
    explicit IndexFile(host::File& file);
    ~IndexFile();

    /// In the order in which they were made.
    const std::vector<TagHeader>& tags() const;
    void set_pad(std::size_t tag, char pad);

    /// Builds a tag in bulk from sorted keys; it becomes the last one. Its name must be new. Its pages are
    /// appended to the file at once, but nothing there leads to them before `flush`.
    void add_tag(const TagHeader& header, const KeyList& keys);
    void remove_tag(std::size_t tag);

    /// An entry that is there already means that the index is damaged.
    void insert(std::size_t tag, std::string_view key, std::uint32_t record);
    /// An entry that is not there means that the index is damaged.
    void remove(std::size_t tag, std::string_view key, std::uint32_t record);

    /// Gets the entries in turn and says whether it wants more. It must not use the index.
    using Visitor = std::function<bool(std::string_view key, std::uint32_t record)>;
    /// Visits the entries that are not less than the given one, ascending. A key shorter than the tag's is
    /// less than all that begin with it, so the empty key starts at the first entry.
    void ascend(std::size_t tag, std::string_view key, std::uint32_t record, const Visitor& visit);
    /// Visits the entries that are less than `before`, descending; without it, from the last one.
    void descend(std::size_t tag, const std::optional<IndexEntry>& before, const Visitor& visit);

    /// Writes the changes, if there are any, and counts the file's change counter up.
    void flush();
    /// Forgets the unflushed changes and all that was read, after the file was put back to an earlier state.
    /// Tags that still exist keep their pads.
    void discard();
    /// Forgets what was read when the change counter shows that someone else has written. One small read.
    void refresh();

private:
    class Trees;
    std::unique_ptr<Trees> trees_;
};

}  // namespace virmo::db
