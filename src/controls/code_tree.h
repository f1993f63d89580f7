#pragma once

#include "platform/db/cursor.h"

namespace virmo::controls {

/// A code table read as a tree. A node's key is its code followed by "_", and "0_" is the parent of the
/// roots.
class CodeTree {
public:
    struct Node {
        std::string key;
        /// The position of an earlier node; none for a root.
        std::optional<std::size_t> parent;
        db::Row row;
    };

    /// The tag field stands in for a key field that is not text. Without a parent field all nodes are roots.
    CodeTree(const db::Cursor& table, std::string key_field, std::string parent_field,
             std::string_view tag_field);

    /// Empty for a row without a key.
    std::string key_of(const db::Row& row) const;

    /// The rows that the table shows, by parent and key when `sorted`. One whose key is empty or taken, or
    /// whose parent has not come before it, is left out.
    std::vector<Node> nodes(const db::Cursor& table, bool sorted) const;

private:
    std::string parent_of(const db::Row& row) const;
    void sort(std::vector<db::Row>& rows, Collation collation) const;

    std::string key_field_;
    std::string parent_field_;
};

}  // namespace virmo::controls
