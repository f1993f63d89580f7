#pragma once

#include "platform/db/session.h"

namespace virmo::backup {

/// The live rows that an export copied. They are marked only once the export is complete, so that one which
/// fails takes the same rows again; a row that changed after it was copied stays unmarked for the next
/// export.
class ExportMarks {
public:
    /// Whether the cursor is a table file with the logical field `export`.
    static bool can_mark(const db::Cursor& table);

    /// Takes the same rows as `takes`, and notes each. Valid as long as this object.
    db::Where noting(const db::Cursor& table, std::function<bool(const db::Row&)> takes);

    void apply(db::Session& session) const;

private:
    /// A hash of each row's values, by the row's number.
    using Copied = std::map<db::RecordNumber, std::size_t>;

    std::map<std::string, Copied> tables_;
};

}  // namespace virmo::backup
