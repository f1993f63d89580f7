// The browse form on a million rows: it reads them once, and then only those that it shows.

#include "controls/forms/frm_vysled.h"
#include "harness.h"
#include "platform/db/transaction.h"
#include "suite/definition.h"
#include "support/qt/user.h"
#include "support/workstation.h"

namespace {

using namespace virmo;

// A multiple of ten, so that invoices / 10 * 9 in main is exactly the number of rows that fill
// leaves unpaid.
constexpr int invoices = 1'000'000;

// Row n holds invoice n, so record numbers can be checked against invoice numbers. Every tenth
// invoice is paid in full: number 10 has cena 110 and ucet_pr 110, number 11 has cena 111 and
// ucet_pr 0. The last row, 1,000,000, is therefore a paid one.
void fill(const test::Drives& drives) {
    test::Workstation pc(drives);
    const auto table = pc.session.create_table("podbfakt", suite::definition("podbfakt").fields);
    db::Batch batch(*table);
    for (int number = 1; number <= invoices; ++number) {
        table->append({{"faktura", fmt::format("25{:07}", number)},
                       {"datum", Date(2025, 1, 1).plus_days(number % 365)},
                       {"nazov", "Potraviny Kriváň, s.r.o."},
                       {"cena", 100 + number % 900},
                       {"ucet_pr", number % 10 == 0 ? 100 + number % 900 : 0}});
    }
    batch.commit();
}

/// The unpaid invoices, which are nine in ten.
struct Unpaid : controls::frm_vysled {
    explicit Unpaid(runtime::Runtime& runtime) : frm_vysled(runtime, "faktury") {
        calias = olecbo.cdaba = "podbfakt";
        defapodm = "!N";
        grddefapolia = "faktura,datum,nazov,cena,ucet_pr";
        start();
        test::settle();
    }

    /// With the painting of the page.
    void go(Qt::Key end) {
        test::press(grdgrid, end, Qt::ControlModifier);
        refresh_page();
    }

    void refresh_page() {
        grdgrid.refresh();
        // A repaint is done before the call returns, where an update would wait for the event loop
        // and fall outside the measured time.
        grdgrid.viewport()->repaint();
    }
};

}  // namespace

int main() {
    bench::Figures figures("The browse form on 1,000,000 rows");
    const test::Drives drives(test::Scratch::Place::disk);
    fill(drives);

    // Measured before this process starts Qt and opens a workstation, as a child would begin with
    // that memory.
    figures.at_most("memory with the form open", bench::peak_megabytes([&] {
                        test::start_qt();
                        test::Workstation pc(drives);
                        Unpaid(pc.runtime).go(Qt::Key_End);
                    }),
                    150, "MB");

    test::start_qt();
    test::Workstation pc(drives);
    std::optional<Unpaid> form;
    // The old form is destroyed before each run, outside the measured time. The form of the last
    // run stays open for the checks below.
    const double opening = bench::seconds([&] { form.emplace(pc.runtime); }, 5, [&] { form.reset(); });

    db::Cursor& table = pc.session.open("podbfakt");
    // The form's own filter, so that the scan picks the same 900,000 rows as the grid.
    table.set_filter(form->pfilterbrow);
    std::int64_t count = 0;
    figures.ratio("opening against one filtered scan", opening,
                  bench::seconds([&] { count = table.count(); }, 5), 2);
    figures.require(count == invoices / 10 * 9 && count == form->grdgrid.rows().rowCount(),
                    "both found the same rows");

    const auto first = [&] { form->go(Qt::Key_Home); };
    const auto last = [&] { form->go(Qt::Key_End); };
    // The opposite jump goes before each run, unmeasured, so that every measured jump crosses the
    // whole table.
    const double first_page = bench::seconds(first, 20, last);
    figures.ratio("the last page against the first", bench::seconds(last, 20, first), first_page, 1.5);
    // The last measured jump leaves the form at the end. Row 1,000,000 is paid and filtered out,
    // so the last one shown is 999,999.
    figures.require(form->session()["podbfakt"].record() == invoices - 1, "the jump reached the last row");
    return figures.exit_status();
}
