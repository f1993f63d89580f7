#pragma once

#include "platform/db/cursor.h"
#include "platform/report/definition.h"
#include "platform/report/output.h"

namespace virmo::report {

/// Runs a report or labels over the rows that a cursor shows, in its order, and gives the number of pages:
/// none when there is no row. The caller finishes the output.
///
///     const auto pdf = pdf_output(files, "faktura.pdf");
///     lay_out(read_definition(session, "faktura"), session["polozky"], "mnozstvo > 0", *pdf);
///     pdf->finish();
///
/// `condition` is an expression that the rows must meet, or blank. Expressions see the row, the aliases of
/// the cursor's session, the variables, objects and routines of its environment, and while the report runs
/// its own variables, `_pageno` and `_pagetotal`. A report that uses `_pagetotal` is first run to count its
/// pages. The error of an expression quotes it. The cursor ends where it stood.
int lay_out(const Definition& definition, db::Cursor& rows, std::string_view condition, Output& output);

}  // namespace virmo::report
