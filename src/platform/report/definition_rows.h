#pragma once

#include "platform/db/cursor.h"
#include "platform/report/definition.h"

// How a definition lies in the rows of its table.
namespace virmo::report {

struct DefinitionRows {
    db::Fields fields;
    int code_page = 1250;
    std::vector<db::Values> rows;
};

/// Throws `damaged_file` for a table without a header row or without bands.
Definition from_rows(const db::Cursor& table);

DefinitionRows to_rows(const Definition& definition);

}  // namespace virmo::report
