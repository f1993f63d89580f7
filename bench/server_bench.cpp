// The time of a table copy from SQL Server, for tables of two sizes. The server is the tests' simulated one,
// so only the growth says anything.

#include "backup/zalohy.h"
#include "harness.h"
#include "suite/server_rows.h"
#include "support/server_company/server_company.h"

using namespace virmo;

namespace {

// Adds the lines from `first` to `last`, both included. They are gathered in a local cursor, then
// inserted into the server's table in one transaction.
void add_journal_lines(db::Session& session, odbc::Connection& database, int first, int last) {
    const auto lines =
        session.make_cursor(db::parse_fields("primkey I, pdoklad C(14), nazov C(20), ma_dat N(12,2)"));
    for (int line = first; line <= last; ++line) {
        lines->append({{"primkey", line},
                       {"pdoklad", fmt::format("FV{:012}", line / 3)},
                       {"nazov", "Tržby za tovar"},
                       {"ma_dat", Decimal::scaled(line, 2)}});
    }
    odbc::Transaction transaction(database);
    suite::insert_rows(database, "pdennik", *lines);
    transaction.commit();
}

}  // namespace

int main() {
    constexpr int few = 5'000;
    constexpr int times_more = 8;

    test::Installation installation(test::Scratch::Place::disk);
    test::ServerCompany company(installation);
    test::AppWorkstation pc = installation.workstation();
    company.enter(pc);

    backup::zalohy engine(pc.runtime);
    // The copy is written here, which is where the check below opens it.
    engine.cadrzapak = "D:\\";
    pc.session.create_cursor("datalist", db::parse_fields("alias C(20)"));

    bench::Figures figures("Copying a table from SQL Server");
    // Dividing by the rows makes the two sizes comparable. The count must match after several
    // exports to the same place, so each one has to replace the earlier copy and not add to it.
    const auto seconds_per_row = [&](int rows) {
        const double seconds = bench::seconds([&] { engine.table_export("pdennik"); });
        figures.require(pc.session.open_private("D:\\pdennik")->record_count() == rows,
                        "the copy holds every row");
        return seconds / rows;
    };

    add_journal_lines(pc.session, company.database, 1, few);
    const double small = seconds_per_row(few);
    add_journal_lines(pc.session, company.database, few + 1, few * times_more);
    const double large = seconds_per_row(few * times_more);

    // A copy with linear cost gives about 1, while one whose time grows with the square of the
    // rows would come near 8.
    figures.at_most("time per row with 8 times the rows", large / small, 1.5, "x");
    return figures.exit_status();
}
