// The tags of a compound index. The tree at the head of the file is their directory: its keys are their
// names, and its record numbers the offsets of their headers.
#include "platform/db/index_file.h"

#include <algorithm>

#include "platform/base/text.h"
#include "platform/db/index_tree.h"

namespace virmo::db {
namespace {

using namespace btree;

constexpr std::size_t key_length_at = 12;
constexpr std::size_t options_at = 14;
constexpr std::size_t signature_at = 15;
constexpr std::size_t collation_at = 494;
constexpr std::size_t collation_size = 8;
constexpr std::size_t descending_at = 502;
constexpr std::size_t filter_offset_at = 504;
constexpr std::size_t filter_length_at = 506;
constexpr std::size_t expression_length_at = 510;

constexpr unsigned unique_option = 1;
constexpr unsigned nullable_option = 2;
constexpr unsigned candidate_option = 4;
constexpr unsigned filter_option = 8;
constexpr unsigned compact_option = 0x20;
constexpr unsigned compound_option = 0x40;
constexpr unsigned directory_option = 0x80;

constexpr Layout directory_layout{10, ' '};

// Worked out anew for each use of a tree, so a pad given to `set_pad` counts from the next call
// on.
Layout layout_of(const TagHeader& tag) {
    return {tag.key_length, tag.pad};
}

/// Both pages of a header: the second holds the expressions.
std::string encode_header(const TagHeader& tag, Offset root, unsigned options = 0) {
    options |= compact_option | compound_option | (tag.unique ? unique_option : 0) |
               (tag.nullable ? nullable_option : 0) | (tag.candidate ? candidate_option : 0) |
               (tag.filter.empty() ? 0 : filter_option);

    std::string header(page_size, '\0');
    const auto put = [&](std::size_t at, std::size_t number) {
        store_le<std::uint16_t>(&header[at], static_cast<std::uint16_t>(number));
    };
    store_le<Offset>(header.data(), root);
    put(key_length_at, tag.key_length);
    header[options_at] = static_cast<char>(options);
    header[signature_at] = 1;
    tag.collation.copy(&header[collation_at], collation_size);
    put(descending_at, tag.descending ? 1 : 0);
    // The sizes count the closing zero byte: for the expression `city` the filter starts at 5 in
    // the second page, and the expression's length is 5 too.
    put(filter_offset_at, tag.expression.size() + 1);
    put(filter_length_at, tag.filter.size() + 1);
    put(expression_length_at, tag.expression.size() + 1);

    header += tag.expression + '\0' + tag.filter;
    header.resize(header_size);
    return header;
}

// Leaves `name` and `pad` at their defaults, as the header holds neither; `read_directory` fills
// them in.
TagHeader read_header(Pages& pages, Offset offset) {
    const Page& page = pages.read(offset);
    const unsigned options = load_le<std::uint8_t>(&page[options_at]);
    TagHeader tag;
    tag.key_length = load_le<std::uint16_t>(&page[key_length_at]);
    tag.collation = until_nul({&page[collation_at], collation_size});
    tag.unique = (options & unique_option) != 0;
    tag.candidate = (options & candidate_option) != 0;
    tag.nullable = (options & nullable_option) != 0;
    tag.descending = page[descending_at] != 0;
    // The upper limit also protects `Entry`, whose buffer has room for `longest_key` bytes and a
    // record number.
    if (tag.key_length == 0 || tag.key_length > longest_key || (options & compact_option) == 0) {
        pages.damaged("a header is not that of a tag");
    }

    const std::string_view texts(pages.read(offset + page_size).data(), page_size);
    tag.expression = until_nul(texts);
    // Must come before the filter is cut out: without a zero byte the expression fills the whole
    // page, and `substr` would start beyond its end.
    if (tag.expression.size() == texts.size()) pages.damaged("a key expression has no end");
    if ((options & filter_option) != 0) tag.filter = until_nul(texts.substr(tag.expression.size() + 1));
    return tag;
}

/// An entry of a tree, put together without allocating.
class Entry {
public:
    /// A short key is filled up with `fill`.
    Entry(std::size_t key_length, std::string_view key, std::uint32_t record, char fill = 0)
        : size_(key_length + record_size) {
        // `copy` returns how many bytes it took, at most `key_length`, so a longer key is cut and
        // a shorter one is filled from there on.
        std::fill(&bytes_[key.copy(bytes_.data(), key_length)], &bytes_[key_length], fill);
        // Big-endian, so that comparing bytes also orders the numbers: 1 ends in 00 01 and 256 in
        // 01 00.
        store_be<std::uint32_t>(&bytes_[key_length], record);
    }

    /// What divides the entries that are less than a key of any length with its record from the others.
    static Entry boundary(std::size_t key_length, std::string_view key, std::uint32_t record) {
        if (key.size() == key_length) return {key_length, key, record};
        // With keys of 4 bytes, AB becomes AB, two zero bytes and record 0, which no entry
        // beginning with AB precedes. With keys of 2 bytes, ABC is cut to AB with the highest
        // record, since every entry of AB is less than ABC. The given record matters in neither
        // case.
        return {key_length, key, key.size() < key_length ? 0 : beyond_records};
    }
    static Entry beyond_all(std::size_t key_length) { return {key_length, {}, beyond_records, '\xFF'}; }

    // A view into this object, which must live until the call that uses the view returns.
    std::string_view bytes() const { return {bytes_.data(), size_}; }

private:
    static constexpr std::uint32_t beyond_records = 0xFFFFFFFF;

    std::array<char, longest_key + record_size> bytes_;
    std::size_t size_;
};

Entry directory_entry(std::string_view name, Offset header) {
    return {directory_layout.key_length, name, header, directory_layout.pad};
}

}  // namespace

class IndexFile::Trees {
public:
    explicit Trees(host::File& file) : pages(file), name_(file.name()) { read_directory(); }

    // `at` rejects a wrong position before `places_` is indexed with it. The root is not updated
    // after changes, so a tree has to keep its root page at the same offset while it grows and
    // shrinks.
    Tree tree(std::size_t tag) { return {pages, layout_of(tags.at(tag)), places_[tag].root}; }

    Entry entry(std::size_t tag, std::string_view key, std::uint32_t record) const {
        if (key.size() != tags.at(tag).key_length) refuse(tags[tag], "has keys of another length");
        return {key.size(), key, record};
    }

    // The checks come before any page is written, and the directory entry only once the tree and
    // header exist. The lists in memory follow last, so an error on the way leaves them as they
    // were.
    void add(const TagHeader& tag, const KeyList& keys) {
        check_new(tag, keys);
        // Headers always go to the end of the file, so their offsets tell the order in which tags were made.
        const Offset root = Tree::build(pages, layout_of(tag), keys.entries());
        // Taken after the tree is built, as building moves the end of the file; the header is
        // appended at just this offset.
        const Offset header = pages.end();
        pages.append(encode_header(tag, root));
        directory().insert(directory_entry(tag.name, header).bytes());
        tags.push_back(tag);
        places_.push_back({header, root});
    }

    void remove(std::size_t tag) {
        tree(tag).release();
        const Offset header = places_[tag].header;
        // Needs the name and the offset, so it comes before both lists drop the tag. The tags
        // behind it then move down by one position.
        directory().remove(directory_entry(tags[tag].name, header).bytes());
        pages.release(header);
        pages.release(header + page_size);
        tags.erase(tags.begin() + static_cast<std::ptrdiff_t>(tag));
        places_.erase(places_.begin() + static_cast<std::ptrdiff_t>(tag));
    }

    void reload() {
        pages.reset();
        // The old `tags` are still there at this point, because `read_directory` takes the pads
        // from them.
        read_directory();
    }

    Pages pages;
    std::vector<TagHeader> tags;

private:
    struct Place {
        Offset header = 0;
        Offset root = 0;
    };

    Offset root_of(Offset header) { return load_le<Offset>(pages.read(header).data()); }
    Tree directory() { return {pages, directory_layout, root_of(0)}; }

    /// The names of the tags by the offsets of their headers.
    std::map<Offset, std::string> list_directory() {
        if (read_header(pages, 0).key_length != directory_layout.key_length)
            pages.damaged("it has no directory");
        // The directory yields names in byte order, but the map sorts by offset. If ZIP was made
        // before CITY, the directory gives CITY first and the map ZIP.
        std::map<Offset, std::string> names;
        const Entry start = Entry::boundary(directory_layout.key_length, {}, 0);
        directory().ascend(start.bytes(), [&](std::string_view name, Offset header) {
            // An offset below `header_size` would lie in the directory's own header. A second name
            // for the same header fails in `emplace`.
            const bool possible = header >= header_size && header < pages.end() && header % page_size == 0;
            if (!possible || !names.emplace(header, text::trim_right(until_nul(name))).second) {
                pages.damaged("a tag has no header of its own");
            }
            return true;
        });
        return names;
    }

    void read_directory() {
        // Gathered apart from the members: an error in any header leaves the old lists in place,
        // and `find` still sees the old tags.
        std::vector<TagHeader> found;
        std::vector<Place> places;
        for (const auto& [header, name] : list_directory()) {
            TagHeader& tag = found.emplace_back(read_header(pages, header));
            tag.name = name;
            if (const TagHeader* known = find(name)) tag.pad = known->pad;
            places.push_back({header, root_of(header)});
        }
        tags = std::move(found);
        places_ = std::move(places);
    }

    const TagHeader* find(const std::string& name) const {
        const auto found = std::ranges::find(tags, name, &TagHeader::name);
        return found == tags.end() ? nullptr : &*found;
    }

    void check_new(const TagHeader& tag, const KeyList& keys) const {
        if (tag.name.empty() || tag.name.size() > directory_layout.key_length || find(tag.name) != nullptr) {
            refuse(tag, "needs a name of its own, of 1 to 10 characters");
        }
        if (tag.key_length == 0 || tag.key_length > longest_key) refuse(tag, "needs keys of 1 to 240 bytes");
        if (keys.key_length() != tag.key_length) refuse(tag, "has keys of another length");
        // The 2 stands for the zero bytes behind both texts. In a page of 512 bytes they may have
        // 510 together.
        if (tag.expression.size() + tag.filter.size() + 2 > page_size)
            refuse(tag, "has too long an expression");
    }

    [[noreturn]] void refuse(const TagHeader& tag, std::string_view reason) const {
        fail(Errc::invalid_key, "The tag {} of {} {}", tag.name, name_, reason);
    }

    std::string name_;
    std::vector<Place> places_;
};

void IndexFile::create(host::File& file) {
    TagHeader directory;
    directory.key_length = directory_layout.key_length;
    Page root;
    pack(root, Kind::leaf, {}, directory_layout);
    mark_as_root(root);
    // The directory's header lies at 0 and its root, an empty leaf, right behind it at
    // `header_size`, which is why that number is passed as the root.
    file.write(0, encode_header(directory, header_size, directory_option).append(root.data(), root.size()));
}

IndexFile::IndexFile(host::File& file) : trees_(std::make_unique<Trees>(file)) {}

// Defined here because `unique_ptr` needs the complete `Trees` to delete it.
IndexFile::~IndexFile() = default;

const std::vector<TagHeader>& IndexFile::tags() const {
    return trees_->tags;
}

void IndexFile::set_pad(std::size_t tag, char pad) {
    trees_->tags.at(tag).pad = pad;
}

void IndexFile::add_tag(const TagHeader& header, const KeyList& keys) {
    trees_->add(header, keys);
}

void IndexFile::remove_tag(std::size_t tag) {
    trees_->remove(tag);
}

void IndexFile::insert(std::size_t tag, std::string_view key, std::uint32_t record) {
    trees_->tree(tag).insert(trees_->entry(tag, key, record).bytes());
}

void IndexFile::remove(std::size_t tag, std::string_view key, std::uint32_t record) {
    trees_->tree(tag).remove(trees_->entry(tag, key, record).bytes());
}

void IndexFile::ascend(std::size_t tag, std::string_view key, std::uint32_t record, const Visitor& visit) {
    // `tree` is evaluated before the argument and checks the position, so the plain index into
    // `tags()` is in range.
    trees_->tree(tag).ascend(Entry::boundary(tags()[tag].key_length, key, record).bytes(), visit);
}

void IndexFile::descend(std::size_t tag, const std::optional<IndexEntry>& before, const Visitor& visit) {
    const std::size_t length = tags().at(tag).key_length;
    const Entry limit =
        before ? Entry::boundary(length, before->key, before->record) : Entry::beyond_all(length);
    trees_->tree(tag).descend(limit.bytes(), visit);
}

void IndexFile::flush() {
    trees_->pages.flush();
}

void IndexFile::discard() {
    trees_->reload();
}

void IndexFile::refresh() {
    // Reloading also drops unflushed changes, so this belongs before a series of changes, not
    // between them and `flush`. Positions of tags may differ afterwards.
    if (trees_->pages.changed_by_others()) trees_->reload();
}

}  // namespace virmo::db
