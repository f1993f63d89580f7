#pragma once

#include "platform/db/index_file.h"
#include "platform/db/index_node.h"

namespace virmo::db::btree {

/// One B+tree in the pages of an index file. Every change keeps these true:
///  1. All leaves lie at the same depth, and only the root may be empty.
///  2. A branch holds the last entry under the page that it leads to.
///  3. The pages of a level are linked to their neighbours, in both directions.
///  4. The root stays where it is, so the tag's header never changes.
///
/// Entries are given whole: the key at its full length, then the record number.
class Tree {
public:
    /// Appends a tree of the sorted entries to the file and gives its root.
    static Offset build(Pages& pages, Layout layout, std::string_view entries);

    Tree(Pages& pages, Layout layout, Offset root) : pages_(pages), layout_(layout), root_(root) {}

    void insert(std::string_view entry);
    void remove(std::string_view entry);
    /// Frees all its pages.
    void release();

    /// The entries that are not less than `from`.
    void ascend(std::string_view from, const IndexFile::Visitor& visit);
    /// The entries that are less than `before`.
    void descend(std::string_view before, const IndexFile::Visitor& visit);

private:
    /// An interior page on the way to a leaf, and the branch taken there.
    struct Step {
        Offset page = 0;
        std::size_t branch = 0;
    };
    using Path = std::vector<Step>;

    /// What a page is to hold after a change, whether that fits into it or not.
    struct Content {
        Kind kind = Kind::leaf;
        std::string items;
        /// The position of the item where the change was made.
        std::size_t changed = 0;
    };

    /// The branches that lead to the pages which took a content, and the one of them that leads to the
    /// change.
    struct Placed {
        std::string branches;
        std::size_t changed = 0;
    };

    Offset find_leaf(std::string_view entry, Path* path = nullptr);
    Offset next_leaf(Offset leaf, Side side, std::size_t& steps);
    void raise_last_entries(const Path& path, std::string_view entry);

    void store(Path path, Offset offset, Content content);
    void store_root(Content content);
    Placed place(Offset offset, const Content& content, Offset left, Offset right);
    void unlink(Offset offset, Offset left, Offset right);
    void relink(Offset neighbour, Side side, Offset from, Offset to);
    Content content_of(Offset offset);

    Pages& pages_;
    Layout layout_;
    Offset root_;
};

}  // namespace virmo::db::btree
