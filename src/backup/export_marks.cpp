/*
 * Remembers which live rows an export copied and later sets `export` in those still unchanged.
 * `noting` wraps the caller's filter and keeps a hash by record number under the table's path.
 * `apply`, called after the copying, reopens those tables and marks the rows whose hash still
 * matches.
 */
#include "backup/export_marks.h"

namespace virmo::backup {
namespace {

std::size_t hash_of(const db::Row& row) {
    std::string keys;
    // The zero byte keeps neighbouring values apart: without it "ab", "c" and "a", "bc" would give
    // the same hash.
    for (std::size_t field = 0; field < row.schema().size(); ++field)
        keys.append(identity_key(row.value(field))).push_back('\0');
    return std::hash<std::string>()(keys);
}

}  // namespace

bool ExportMarks::can_mark(const db::Cursor& table) {
    return table.kind() == db::CursorKind::table && table.has("export", Type::logical);
}

db::Where ExportMarks::noting(const db::Cursor& table, std::function<bool(const db::Row&)> takes) {
    return db::where([&copied = tables_[table.path()], takes = std::move(takes)](const db::Row& row) {
        if (row.deleted() || !takes(row)) return false;
        // A row already marked is still taken, but there is nothing left to set in it later.
        if (!row.flag("export")) copied[row.record()] = hash_of(row);
        return true;
    });
}

void ExportMarks::apply(db::Session& session) const {
    for (const auto& entry : tables_) {
        const Copied& copied = entry.second;
        if (copied.empty()) continue;
        const std::unique_ptr<db::Cursor> table = session.open_private(entry.first);
        table->set_all({{"export", true}}, db::without_deleted() && db::where([&](const db::Row& row) {
                                               const auto found = copied.find(row.record());
                                               return found != copied.end() && found->second == hash_of(row);
                                           }));
        table->sync();
    }
}

}  // namespace virmo::backup
