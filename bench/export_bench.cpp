// Every export must grow no faster than its rows.

#include "harness.h"
#include "platform/db/transaction.h"
#include "printing/dataexcel.h"
#include "support/workstation.h"

using namespace virmo;

namespace {

// Builds a new workstation and journal for each call, so nothing carries over from one size or
// format to the next. Only the export itself is timed, and the fastest of five runs counts.
double seconds_to_export(const std::string& kind, int rows) {
    const test::Drives drives;
    test::Workstation pc(drives);
    db::Cursor& journal = pc.session.create_cursor(
        "dennik", db::parse_fields("doklad C(14), nazov C(40), suma N(14,2), datum D"));
    db::Batch batch(journal);
    for (int row = 0; row < rows; ++row) {
        // Amounts are the row number in hundredths, so row 1234 gets 12.34. Dates start again at 1
        // January after 365 rows.
        journal.append({{"doklad", std::to_string(row)},
                        {"nazov", "Tržby za vlastné výrobky"},
                        {"suma", Decimal::scaled(row, 2)},
                        {"datum", Date(2025, 1, 1).plus_days(row % 365)}});
    }
    batch.commit();

    printing::dataexcel exporter(pc.runtime);
    exporter.ctablealias = exporter.cmenosub = "dennik";
    exporter.ctypexportu = kind;
    exporter.lopenexcel = kind == "XLSX";
    return bench::seconds([&] { exporter.export_(); }, 5);
}

}  // namespace

int main() {
    bench::Figures figures("Table exports: ten times the rows");
    for (const std::string kind : {"XLS", "XLSX", "XML", "DBF", "CSV"}) {
        // The larger XLS run has 16,000 rows. A base of 10,000 would make it 100,000, more than
        // the 65,536 that an XLS sheet can hold.
        const int rows = kind == "XLS" ? 1'600 : 10'000;
        // Linear growth gives a ratio of about 10, so the limit of 15 leaves half as much again
        // for noise.
        figures.ratio(kind, seconds_to_export(kind, rows * 10), seconds_to_export(kind, rows), 15);
    }
    return figures.exit_status();
}
