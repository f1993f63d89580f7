#pragma once

#include "platform/runtime/runtime.h"
#include "suite/definition.h"

/// The programs that make a company's tables from the definitions. Failures are `Error`s.
namespace virmo::suite {

/// Makes a database in the current directory, with its tables, tags, captions, relations and views, and adds
/// its tables to the catalogue `dabacis` there. When the global object `oind` exists, it is asked to write
/// the database's index list. The database is closed afterwards. Throws `file_exists`.
void build_database(runtime::Runtime& runtime, std::string_view database, Bookkeeping kind);

/// The data-templates application: gives each empty table of the current directory its template rows.
void blentora(runtime::Runtime& runtime);

/// Defines `BLENTORA` and the builders, except those that the host program has defined itself. A builder's
/// name is what the memo `dbcprg` or `dbcprgj` of `e_zozapl` holds. Without an argument it is
/// `build_database`. With one it works on the current database:
///
///     "MakeTable_" + alias    makes the empty table
///     "MakeIndex_" + alias    makes its tags and its relations; nobody may have it open
///     "MakeDbprop_" + alias   writes its captions
///     "viewsall"              writes every view anew
void register_builders(runtime::Runtime& runtime);

}  // namespace virmo::suite
