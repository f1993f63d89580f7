// An upgrade and an index rebuild must grow no faster than the books.

#include "companydata/index.h"
#include "companydata/o_instalaciafirmy.h"
#include "harness.h"
#include "platform/db/transaction.h"
#include "support/installation/installation.h"

using namespace virmo;

namespace {

struct Times {
    double upgrade;
    double rebuild;
};

// Each call makes an installation of its own, so the two sizes share no tables.
Times measure(int rows, bench::Figures& figures) {
    test::Installation installation;
    test::AppWorkstation pc = installation.at_company();
    {
        db::Cursor& journal = pc.open("pdennik");
        db::Batch batch(journal);
        // Four rows in a row share a document: rows 4 to 7 get D00000001, which is the count of 4
        // checked below. Rows 1 to 3 get D00000000. The primkey is the row's number, so the keys
        // are already distinct when the rebuild starts.
        for (int row = 1; row <= rows; ++row) {
            journal.append({{"pdoklad", fmt::format("D{:08}", row / 4)},
                            {"ucet", std::to_string(100 + row % 700)},
                            {"ma_dat", row % 1000},
                            {"primkey", row}});
        }
        batch.commit();
    }
    const std::string company = pc.files.current_directory();
    const double upgrade = bench::seconds(
        [&] {
            figures.require(companydata::o_instalaciafirmy(pc.runtime).instaluj(company),
                            "the upgrade succeeds");
        },
        2);

    pc.session.open_container("ucty");
    // Taken before the rebuild, since a table written anew as another file would have another id.
    const host::FileId journal = pc.files.status("pdennik.dbf")->id;
    const double rebuild = bench::seconds([&] { companydata::index(pc.runtime).preindexuj(); }, 2);
    figures.require(pc.files.status("pdennik.dbf")->id == journal, "right row keys are not written again");
    figures.require(pc.open("pdennik").count(db::where("pdoklad", "D00000001")) == 4, "the rows are found");
    return {upgrade, rebuild};
}

}  // namespace

int main() {
    bench::Figures figures("Company data: 1,000,000 journal rows against 100,000");
    const Times small = measure(100'000, figures);
    const Times large = measure(1'000'000, figures);
    // Ten times the rows may take 15 times as long, which leaves room for a sort and for noise;
    // work that grew with the square of the rows would take about 100 times.
    figures.ratio("upgrade", large.upgrade, small.upgrade, 15);
    figures.ratio("index rebuild", large.rebuild, small.rebuild, 15);
    return figures.exit_status();
}
