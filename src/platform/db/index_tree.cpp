#include "platform/db/index_tree.h"

#include <algorithm>
#include <unordered_set>

namespace virmo::db::btree {
namespace {

constexpr std::size_t bulk_write_size = 1 << 18;

/// How many of the sorted items, each of `size` bytes and beginning with an entry, are less than `entry`.
std::size_t count_less(std::string_view items, std::size_t size, std::string_view entry) {
    std::size_t low = 0;
    for (std::size_t high = items.size() / size; low < high;) {
        const std::size_t middle = (low + high) / 2;
        if (items.substr(middle * size, entry.size()) < entry) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

Offset child_of(std::string_view branches, std::size_t branch, Layout layout) {
    return load_be<Offset>(&branches[branch * layout.branch_size() + layout.entry_size()]);
}

/// Appends the branch that leads to a page with these items.
void append_branch(std::string& branches, Kind kind, std::string_view items, Offset page, Layout layout) {
    branches += items.substr(items.size() - item_size(kind, layout), layout.entry_size());
    append_be<Offset>(branches, page);
}

/// Appends the full pages of one level, which takes more than one, and gives the branches that lead to them.
std::string build_level(Pages& pages, Layout layout, Kind kind, std::string_view items) {
    std::string branches;
    std::string run;
    Page page;
    for (Offset offset = pages.end(); !items.empty(); offset += page_size) {
        const std::string_view taken = pack(page, kind, items, layout);
        items.remove_prefix(taken.size());
        if (!branches.empty()) set_sibling(page, Side::left, offset - page_size);
        if (!items.empty()) set_sibling(page, Side::right, offset + page_size);
        append_branch(branches, kind, taken, offset, layout);

        run.append(page.data(), page.size());
        if (run.size() >= bulk_write_size || items.empty()) {
            pages.append(run);
            run.clear();
        }
    }
    return branches;
}

/// How many of `count` items that overflow a page stay in it.
std::size_t split_point(std::size_t count, std::size_t changed, bool rightmost) {
    // Keys that come in ascending order leave full pages behind.
    if (rightmost && changed + 1 == count) return count - 1;
    // The change goes to the smaller half, or a tree of two keys to a page would deepen with every insertion.
    return changed < count / 2 ? count / 2 : (count + 1) / 2;
}

}  // namespace

Offset Tree::build(Pages& pages, Layout layout, std::string_view entries) {
    std::string branches;
    std::string_view items = entries;
    Page root;
    for (Kind kind = Kind::leaf; pack(root, kind, items, layout).size() < items.size();
         kind = Kind::interior) {
        branches = build_level(pages, layout, kind, items);
        items = branches;
    }
    mark_as_root(root);
    pages.append({root.data(), root.size()});
    return pages.end() - page_size;
}

/// The leaf where the entry is or belongs.
Offset Tree::find_leaf(std::string_view entry, Path* path) {
    Offset offset = root_;
    for (std::size_t depth = 0; depth < pages_.count() && offset >= header_size; ++depth) {
        const Page& page = pages_.read(offset);
        if (kind_of(page) == Kind::leaf) return offset;

        // The last branch also takes all that is greater.
        const std::string_view branches = branches_of(page, layout_, pages_);
        const std::size_t size = layout_.branch_size();
        const std::size_t branch = count_less(branches.substr(0, branches.size() - size), size, entry);
        if (path != nullptr) path->push_back({offset, branch});
        offset = child_of(branches, branch, layout_);
    }
    pages_.damaged("a branch leads to no leaf");
}

Offset Tree::next_leaf(Offset leaf, Side side, std::size_t& steps) {
    if (++steps > pages_.count()) pages_.damaged("its leaves are linked in a circle");
    return sibling(pages_.read(leaf), side);
}

// Both walks refuse an entry on the wrong side of their start: a caller that resumes from the last entry it
// got would otherwise never come to an end.
void Tree::ascend(std::string_view from, const IndexFile::Visitor& visit) {
    std::size_t steps = 0;
    for (Offset leaf = find_leaf(from); leaf != no_page; leaf = next_leaf(leaf, Side::right, steps)) {
        LeafReader reader(pages_.read(leaf), layout_, pages_);
        for (bool more = steps == 0 ? reader.seek(from) : reader.next(); more; more = reader.next()) {
            if (reader.entry() < from) pages_.damaged("its keys are out of order");
            if (!visit(key_of(reader.entry()), record_of(reader.entry()))) return;
        }
    }
}

void Tree::descend(std::string_view before, const IndexFile::Visitor& visit) {
    const std::size_t size = layout_.entry_size();
    std::size_t steps = 0;
    for (Offset leaf = find_leaf(before); leaf != no_page; leaf = next_leaf(leaf, Side::left, steps)) {
        const std::string entries = entries_of(pages_.read(leaf), layout_, pages_);
        for (std::size_t i = steps == 0 ? count_less(entries, size, before) : entries.size() / size;
             i-- > 0;) {
            const std::string_view entry(&entries[i * size], size);
            if (entry >= before) pages_.damaged("its keys are out of order");
            if (!visit(key_of(entry), record_of(entry))) return;
        }
    }
}

void Tree::insert(std::string_view entry) {
    Path path;
    const Offset leaf = find_leaf(entry, &path);
    Page& page = pages_.change(leaf);
    LeafReader reader(page, layout_, pages_);
    if (!reader.seek(entry)) {
        raise_last_entries(path, entry);
    } else if (reader.entry() == entry) {
        pages_.damaged("it already has the key of a new record");
    }
    if (reader.insert(page, entry)) return;

    Content content = content_of(leaf);
    content.changed = count_less(content.items, entry.size(), entry);
    content.items.insert(content.changed * entry.size(), entry);
    store(std::move(path), leaf, std::move(content));
}

void Tree::raise_last_entries(const Path& path, std::string_view entry) {
    for (const auto& [page, branch] : path) {
        const std::string_view branches = branches_of(pages_.read(page), layout_, pages_);
        if (branches.substr(branch * layout_.branch_size(), entry.size()) < entry) {
            set_last_entry(pages_.change(page), branch, entry);
        }
    }
}

void Tree::remove(std::string_view entry) {
    Path path;
    const Offset leaf = find_leaf(entry, &path);
    Content content = content_of(leaf);
    const std::size_t at = count_less(content.items, entry.size(), entry) * entry.size();
    if (content.items.compare(at, entry.size(), entry) != 0) pages_.damaged("it lacks the key of a record");
    content.items.erase(at, entry.size());
    store(std::move(path), leaf, std::move(content));
}

Tree::Content Tree::content_of(Offset offset) {
    const Page& page = pages_.read(offset);
    if (kind_of(page) == Kind::leaf) return {Kind::leaf, entries_of(page, layout_, pages_)};
    return {Kind::interior, std::string(branches_of(page, layout_, pages_))};
}

/// Gives the page at the end of the path a new content, and carries what follows from that towards the root.
void Tree::store(Path path, Offset offset, Content content) {
    const std::size_t size = layout_.branch_size();
    for (; !path.empty(); path.pop_back()) {
        const Offset left = sibling(pages_.read(offset), Side::left);
        const Offset right = sibling(pages_.read(offset), Side::right);
        Placed placed;
        if (content.items.empty()) {
            unlink(offset, left, right);
        } else {
            placed = place(offset, content, left, right);
        }

        const auto [parent, branch] = path.back();
        content = content_of(parent);
        if (content.kind != Kind::interior || branch * size >= content.items.size()) {
            pages_.damaged("a page is used twice");
        }
        if (content.items.compare(branch * size, size, placed.branches) == 0) return;
        content.items.replace(branch * size, size, placed.branches);
        content.changed = branch + placed.changed;
        offset = parent;
    }
    store_root(std::move(content));
}

void Tree::store_root(Content content) {
    // A root with one branch takes over what lies under it, and the tree gets lower.
    while (content.kind == Kind::interior && content.items.size() == layout_.branch_size()) {
        const Offset only_child = child_of(content.items, 0, layout_);
        if (only_child < header_size || only_child == root_) pages_.damaged("a branch leads to no leaf");
        content = content_of(only_child);
        pages_.release(only_child);
    }
    if (content.items.empty()) content.kind = Kind::leaf;

    // What overflows the root moves down a level, and the tree gets higher.
    Page& root = pages_.change(root_);
    while (pack(root, content.kind, content.items, layout_).size() < content.items.size()) {
        Placed placed = place(pages_.allocate(), content, no_page, no_page);
        content = {Kind::interior, std::move(placed.branches), placed.changed};
    }
    mark_as_root(root);
}

/// Puts the content into a page between two neighbours, and what does not fit into new pages to its right.
Tree::Placed Tree::place(Offset offset, const Content& content, Offset left, Offset right) {
    const std::size_t size = item_size(content.kind, layout_);
    const Offset first = offset;
    Placed placed;
    for (std::string_view rest = content.items;;) {
        Page& page = pages_.change(offset);
        std::string_view taken = pack(page, content.kind, rest, layout_);
        if (offset == first && taken.size() < rest.size()) {
            const std::size_t kept = split_point(rest.size() / size, content.changed, right == no_page);
            taken = pack(page, content.kind, rest.substr(0, kept * size), layout_);
        }
        rest.remove_prefix(taken.size());
        append_branch(placed.branches, content.kind, taken, offset, layout_);
        if (content.items.size() - rest.size() <= content.changed * size) ++placed.changed;

        const Offset next = rest.empty() ? right : pages_.allocate();
        set_sibling(page, Side::left, left);
        set_sibling(page, Side::right, next);
        if (rest.empty()) break;
        left = std::exchange(offset, next);
    }
    if (offset != first) relink(right, Side::left, first, offset);
    return placed;
}

void Tree::unlink(Offset offset, Offset left, Offset right) {
    relink(left, Side::right, offset, right);
    relink(right, Side::left, offset, left);
    pages_.release(offset);
}

void Tree::relink(Offset neighbour, Side side, Offset from, Offset to) {
    if (neighbour == no_page) return;
    if (neighbour < header_size || sibling(pages_.read(neighbour), side) != from) {
        pages_.damaged("neighbouring pages do not lead to each other");
    }
    set_sibling(pages_.change(neighbour), side, to);
}

void Tree::release() {
    std::vector<Offset> pages = {root_};
    std::unordered_set<Offset> seen;
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (pages[i] < header_size || !seen.insert(pages[i]).second) pages_.damaged("a page is used twice");
        const Page& page = pages_.read(pages[i]);
        if (kind_of(page) == Kind::leaf) continue;
        const std::string_view branches = branches_of(page, layout_, pages_);
        for (std::size_t branch = 0; branch < branches.size() / layout_.branch_size(); ++branch) {
            pages.push_back(child_of(branches, branch, layout_));
        }
    }
    for (const Offset offset : pages) pages_.release(offset);
}

}  // namespace virmo::db::btree
