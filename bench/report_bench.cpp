// A listing to PDF takes time in proportion to its rows, and memory that does not grow with its pages.

#include "harness.h"
#include "platform/report/file_outputs.h"
#include "platform/report/layout.h"
#include "support/journal_listing.h"
#include "support/machine.h"

namespace {

using namespace virmo;

class Listing {
public:
    // The journal is filled in groups of 200, so `rows` should be a multiple of 200: 10,000 gives
    // 50 groups.
    explicit Listing(int rows) : journal_(test::fill_journal(session_, rows / 200, 200)) {}

    void print() {
        const auto pdf = report::pdf_output(machine_.files, "dennik.pdf");
        // Replaced on each run, not added up, so it holds the pages of one listing however often
        // the work is timed.
        pages = report::lay_out(test::journal_listing(), journal_, "", *pdf);
        pdf->finish();
    }

    int pages = 0;

private:
    // Each of these members is built from the ones above it, so their order must stay as it is.
    test::Drives drives_{test::Scratch::Place::disk};
    test::Machine machine_{drives_};
    expr::Environment environment_{machine_.clock};
    db::Session session_{machine_.files, environment_};
    db::Cursor& journal_;
};

}  // namespace

int main() {
    bench::Figures figures("Reports");
    // Runs before the two listings below exist, because the child would inherit their memory and
    // count it too.
    figures.at_most("memory for a listing of 100,000 rows",
                    bench::peak_megabytes([] { Listing(100'000).print(); }), 300, "MB");

    Listing small(10'000);
    Listing large(100'000);
    figures.ratio("100,000 rows against 10,000", bench::seconds([&] { large.print(); }, 2),
                  bench::seconds([&] { small.print(); }), 12);
    // Comparing the page counts as well shows that the larger run really laid out about ten times
    // as much.
    figures.require(large.pages > 1'500 && large.pages > 9 * small.pages, "all rows were printed");
    return figures.exit_status();
}
