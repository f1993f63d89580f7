/*
 * Walks a tag downwards from just behind a range of text keys, all under one `Snapshot`, and hands
 * each row to the visitor until a key leaves the range or the visitor stops.
 */
#include "platform/db/key_range.h"

#include "platform/db/indexes.h"
#include "platform/db/transaction.h"
#include "platform/db/walk.h"

namespace virmo::db {

void scan_down(const Cursor& cursor, const KeyRange& range,
               const std::function<bool(std::string_view rest, const Row&)>& visit) {
    const Snapshot still(cursor);
    Table& table = still.table();
    const Key& key = table.indexes().key(table.indexes().position(range.tag));
    const CodePage& code_page = table.schema().code_page();
    const std::optional<std::string> start = key.start_of(key.syntax(), range.start, Match::prefix);
    if (!start) fail(Errc::invalid_key, "Tag {} of {} has no range of texts", range.tag, table.path());

    std::string limit = *start + code_page.encode_nearest(range.below);
    // With a key length of 10, the start "AB" without a limit gives "AB" and nine 0xFF bytes,
    // while the limit "M" gives "ABM" and, after the cut below, seven zero bytes.
    limit.resize(key.header().key_length + 1, range.below.empty() ? '\xFF' : '\0');
    // A key that is too long stands behind all its holders, and one that just fits before them.
    if (!range.below.empty()) limit.pop_back();

    const auto walk = walk_tag(table, range.tag, false, IndexEntry{limit, 0});
    while (const RecordNumber record = walk->next()) {
        const Record row = table.fetch(record);
        const std::string bytes = key.of(row);
        // The keys fall, so the first one without the start ends the range.
        if (!bytes.starts_with(*start) || !visit(code_page.decode(bytes.substr(start->size())), row)) return;
    }
}

std::optional<std::string> tag_on(const Cursor& cursor, std::string_view expression) {
    for (const Tag& tag : cursor.tags()) {
        // A tag with a filter or of the unique kind may leave rows out.
        const bool lists_all = tag.filter.empty() && tag.kind != TagKind::unique;
        if (lists_all && text::equal_ignoring_case(tag.expression, expression)) return tag.name;
    }
    return std::nullopt;
}

}  // namespace virmo::db
