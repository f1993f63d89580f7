/*
 * Parses the table definitions that are built into the program and finds them by name or by
 * database. `definitions` reads them all once and keeps them, so the pointers from
 * `definitions_of` stay valid, while `find_definition` parses its one source anew at each call and
 * returns a separate object.
 */
#include "suite/definition.h"

#include <algorithm>

#include "platform/base/error.h"
#include "platform/base/text.h"
#include "suite/sources.h"

namespace virmo::suite {
namespace {

constexpr std::string_view extension = ".table";

std::vector<Definition> read_all() {
    std::vector<Definition> all;
    for (const Source& source : built_in_sources()) {
        if (source.file.ends_with(extension)) all.push_back(parse_definition(source, built_in_sources()));
    }
    std::ranges::sort(all, {}, &Definition::name);
    return all;
}

}  // namespace

Bookkeeping bookkeeping_of(std::string_view letter) {
    return letter.starts_with('J') ? Bookkeeping::single_entry : Bookkeeping::double_entry;
}

bool Definition::serves(Bookkeeping wanted) const {
    // A single-entry request takes single-entry and shared tables and leaves out double-entry
    // ones.
    return kind == wanted || kind == Bookkeeping::both || wanted == Bookkeeping::both;
}

std::string Definition::primary_key() const {
    const auto primary = std::ranges::find(tags, db::TagKind::primary, &db::Tag::kind);
    return primary == tags.end() ? std::string() : primary->name;
}

std::optional<Definition> find_definition(std::string_view name) {
    // The name is trimmed before the extension is added: " abc " looks for "abc.table".
    const Source* source = find_source(built_in_sources(), text::trim(name).append(extension));
    if (source == nullptr) return {};
    return parse_definition(*source, built_in_sources());
}

Definition definition(std::string_view name) {
    std::optional<Definition> found = find_definition(name);
    if (!found) fail(Errc::unknown_name, "No table {} is defined", name);
    return std::move(*found);
}

const std::vector<Definition>& definitions() {
    // If parsing throws, the list stays unset and the next call reads it again.
    static const std::vector<Definition> all = read_all();
    return all;
}

std::vector<const Definition*> definitions_of(std::string_view database, Bookkeeping kind) {
    std::vector<const Definition*> found;
    for (const Definition& table : definitions()) {
        if (text::equal_ignoring_case(table.database, database) && table.serves(kind))
            found.push_back(&table);
    }
    return found;
}

}  // namespace virmo::suite
