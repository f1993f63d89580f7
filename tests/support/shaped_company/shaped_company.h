#pragma once

#include "platform/runtime/runtime.h"

/// Companies whose rows are spread over their tables in a chosen way, for the benchmarks and tests of many
/// tables, of a few large ones and of one long journal. Link `virmo::shaped_company`.
namespace virmo::test {

/// Tables of the same kind, whose numbers of rows run evenly from `fewest_rows` to `most_rows`. They are
/// named by the prefix and their number: "CIS0001".
struct TableGroup {
    std::string prefix;
    int tables = 0;
    std::int64_t fewest_rows = 0;
    std::int64_t most_rows = 0;
};

struct CompanyShape {
    /// Of the table `pdennik`; none when 0.
    std::int64_t journal_rows = 0;
    std::vector<TableGroup> groups;
    /// The journal stands first in the table list, as in most companies, unless this says last.
    bool journal_last = false;
};

/// Lays down the company `key` in the installation whose directory is current, as a long-used one is: free
/// tables in code page 1250 without index files, every 50th of its rows deleted. Their rows are a firm's
/// code lists, partners with notes in memos, stock movements and price lists, each kind with fields of its
/// own; the same shape gives the same company. The company list gets the company, and the folder
/// DBVMTABINI a table list `datazal` of the company's tables, which the backup and the restore then take in
/// place of the built-in one.
void install_shaped_company(runtime::Runtime& runtime, std::string_view key, const CompanyShape& shape);

}  // namespace virmo::test
