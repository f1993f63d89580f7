#include "platform/db/indexes.h"

#include "platform/db/table.h"

namespace virmo::db {
namespace {

constexpr std::size_t longest_tag_name = 10;

std::string tag_name(std::string_view name) {
    return text::upper(text::left(text::trim_view(name), longest_tag_name));
}

std::optional<std::string> key_in(const Key& key, const Row* row) {
    return row != nullptr && key.includes(*row) ? std::optional(key.of(*row)) : std::nullopt;
}

}  // namespace

Indexes::Indexes(Table& table, host::File* file) : table_(table), environment_(table.storage().clock) {
    environment_.formats.collation = Collation::machine;
    if (!table.header().has_index) return;
    try {
        if (file == nullptr) fail(Errc::damaged_index, "The index of {} is missing", table.path());
        file_.emplace(*file);
    } catch (const Error& error) {
        obstacle_ = error;
        return;
    }
    read_keys();
}

void Indexes::read_keys() {
    keys_.clear();
    obstacle_.reset();
    for (std::size_t tag = 0; tag < file_->tags().size(); ++tag) {
        const TagHeader& header = file_->tags()[tag];
        std::unique_ptr<Key>& key = keys_.emplace_back();
        try {
            key =
                std::make_unique<Key>(header, table_.blank(), environment_, host::path::stem(table_.path()));
            file_->set_pad(tag, key->header().pad);
        } catch (const Error& error) {
            obstacle_ = Error(Errc::unsupported,
                              fmt::format("{} can only be read, because its tag {} cannot be maintained: {}",
                                          table_.path(), header.name, error.what()));
        }
    }
}

void Indexes::require_readable() const {
    if (obstacle_ && !file_) throw Error(*obstacle_);
}

std::vector<Tag> Indexes::tags() const {
    require_readable();
    std::vector<Tag> all;
    if (!file_) return all;
    const CodePage& code_page = table_.schema().code_page();
    for (const TagHeader& header : file_->tags()) {
        all.push_back({.name = header.name,
                       .expression = code_page.decode(header.expression),
                       .kind = header.candidate ? TagKind::candidate
                               : header.unique  ? TagKind::unique
                                                : TagKind::regular,
                       .filter = code_page.decode(header.filter),
                       .descending = header.descending});
    }
    return all;
}

std::size_t Indexes::position(std::string_view name) const {
    require_readable();
    const std::string wanted = tag_name(name);
    for (std::size_t tag = 0; tag < size(); ++tag) {
        if (file_->tags()[tag].name == wanted) return tag;
    }
    fail(Errc::unknown_tag, "{} has no tag {}", table_.schema().source(), wanted);
}

const Key& Indexes::key(std::size_t tag) const {
    if (!keys_[tag]) throw Error(*obstacle_);
    return *keys_[tag];
}

std::uint32_t Indexes::first_holder(std::size_t tag, const std::string& key) {
    std::uint32_t holder = 0;
    file_->ascend(tag, key, 0, [&](std::string_view found, std::uint32_t record) {
        if (found == key) holder = record;
        return false;
    });
    return holder;
}

void Indexes::require_unused(const Key& key, std::string_view bytes, bool is_used) const {
    const std::string& table = table_.schema().source();
    if (key.is_null(bytes))
        fail(Errc::null_refused, "Key {} of {} does not accept null values", key.header().name, table);
    if (is_used) fail(Errc::not_unique, "Uniqueness of index {} of {} is violated", key.header().name, table);
}

Indexes::Changes Indexes::plan(const Row* before, const Row& after) {
    if (obstacle_) throw Error(*obstacle_);
    Changes changes;
    for (std::size_t tag = 0; tag < size(); ++tag) {
        Change change{tag, key_in(key(tag), before), key_in(key(tag), &after)};
        if (change.old_key == change.new_key) continue;
        if (change.new_key && key(tag).header().candidate) {
            require_unused(key(tag), *change.new_key, first_holder(tag, *change.new_key) != 0);
        }
        changes.push_back(std::move(change));
    }
    return changes;
}

void Indexes::apply(const Changes& changes, RecordNumber record) {
    const auto number = static_cast<std::uint32_t>(record);
    for (const Change& change : changes) {
        const TagHeader& header = key(change.tag).header();
        if (header.unique && !header.candidate) {
            apply_first_only(change, number);
            continue;
        }
        if (change.old_key) file_->remove(change.tag, *change.old_key, number);
        if (change.new_key) file_->insert(change.tag, *change.new_key, number);
    }
}

void Indexes::apply_first_only(const Change& change, std::uint32_t record) {
    if (change.old_key && first_holder(change.tag, *change.old_key) == record) {
        file_->remove(change.tag, *change.old_key, record);
        // The tag does not know the other rows with that key, so the next of them must be looked for.
        RecordNumber heir = 0;
        table_.for_each([&](const Record& row) {
            if (heir == 0 && key_in(key(change.tag), &row) == change.old_key) heir = row.record();
        });
        if (heir != 0) file_->insert(change.tag, *change.old_key, static_cast<std::uint32_t>(heir));
    }
    if (!change.new_key) return;
    const std::uint32_t holder = first_holder(change.tag, *change.new_key);
    if (holder > record) file_->remove(change.tag, *change.new_key, holder);
    if (holder > record || holder == 0) file_->insert(change.tag, *change.new_key, record);
}

Indexes::Built Indexes::build(const Tag& tag) {
    require_readable();
    const CodePage& code_page = table_.schema().code_page();
    const TagHeader wanted{.name = tag_name(tag.name),
                           .expression = code_page.encode(text::trim(tag.expression)),
                           .filter = code_page.encode(text::trim(tag.filter)),
                           .unique = tag.kind == TagKind::unique,
                           .candidate = tag.kind == TagKind::candidate || tag.kind == TagKind::primary,
                           .descending = tag.descending};
    std::optional<Key> key;
    try {
        key.emplace(wanted, table_.blank(), environment_, host::path::stem(table_.path()));
    } catch (const Error& error) {
        fail(error.code(), "Tag {} of {} cannot be made: {}", wanted.name, table_.schema().source(),
             error.what());
    }

    Built built{key->header(), KeyList(key->header().key_length)};
    table_.for_each([&](const Record& row) {
        if (key->includes(row)) built.keys.add(key->of(row), static_cast<std::uint32_t>(row.record()));
    });
    built.keys.sort();
    const bool repeats = (wanted.unique || wanted.candidate) && built.keys.remove_repeated_keys();
    if (wanted.candidate && built.keys.size() > 0) require_unused(*key, built.keys.key(0), repeats);
    return built;
}

void Indexes::add(const Built& built) {
    for (std::size_t tag = size(); tag-- > 0;) {
        if (file_->tags()[tag].name == built.header.name) file_->remove_tag(tag);
    }
    file_->add_tag(built.header, built.keys);
    read_keys();
}

void Indexes::remove(std::size_t tag) {
    file_->remove_tag(tag);
    read_keys();
}

void Indexes::flush() {
    if (file_) file_->flush();
}

void Indexes::refresh() {
    if (file_) file_->refresh();
}

}  // namespace virmo::db
