// A statutory form takes time in proportion to its rows.

#include "harness.h"
#include "printing/export_fdf.h"
#include "printing/payroll_writers.h"
#include "statutory_forms/sample_forms.h"
#include "suite/definition.h"
#include "support/workstation.h"

namespace {

using namespace virmo;

// Holds the input of both writers: one row per employee in zozn for the repeated pages and one in
// m_rhlas18_4 for the payroll report.
class Employer {
public:
    explicit Employer(int employees) {
        sample::install_sample_forms(pc_.runtime);
        sample::register_sample_forms(pc_.runtime);
        pc_.runtime.run_program("trivokas");
        pc_.runtime.run_program("zozn_data", {true});
        pc_.runtime.variables.set("z_roc_rok", 2019);

        db::Cursor& report =
            pc_.session.create_cursor("m_rhlas18_4", suite::definition("m_rhlas18_4").fields);
        for (int number = 1; number <= employees; ++number) {
            pc_.session["zozn"].append({{"meno", "Ľudovít Kováč"}, {"suma", number}});
            report.append({{"rok", 2019}, {"_rc_a", "800101"}, {"_priez", "Kováč"}, {"_uhrnpr_c", number}});
        }
    }

    // The writer takes its whole task from these fields: the templates, the output file and the
    // alias of the cursor to read. They must be set before the call that writes.
    void fill_pages() {
        printing::export_fdf writer(pc_.runtime);
        writer.lfdfvzortable = true;
        writer.fdf_vzor = "Zoznam25-c.fdf";
        writer.fdf_subor = file;
        writer.fdf_print = "Zoznam25-print.pdf";
        writer.calias = "zozn";
        writer.fdf_vytvalias();
    }

    void write_report() { printing::m_fdf_rhlas18_4(pc_.runtime, file); }

    // Both writers use the same file name, so this gives the size of whichever output was written
    // last.
    std::size_t written() const { return pc_.files.read(file).size(); }

private:
    static constexpr std::string_view file = "form.fdf";

    // Declared before pc_, which is constructed from it and must be destroyed first.
    test::Drives drives_;
    test::Workstation pc_{drives_};
};

}  // namespace

int main() {
    bench::Figures figures("Statutory forms");
    Employer small(5'000);
    Employer large(50'000);
    // Takes a pointer to a member function, so that one piece of code times the same work on both
    // employers. Ten times the rows may take at most 12 times as long: 0.05 s for the small one
    // allows 0.6 s for the large one.
    const auto compare = [&](std::string_view what, void (Employer::*work)()) {
        figures.ratio(fmt::format("{}: 50,000 rows against 5,000", what),
                      bench::seconds([&] { (large.*work)(); }), bench::seconds([&] { (small.*work)(); }), 12);
        // Has to come before the next comparison, which overwrites the file. Nine times rather
        // than ten allows for the parts of a form that do not grow with its rows.
        figures.require(large.written() > 9 * small.written(), "all rows were written");
    };
    compare("repeated pages", &Employer::fill_pages);
    compare("payroll report", &Employer::write_report);
    return figures.exit_status();
}
