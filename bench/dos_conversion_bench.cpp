// Building the register of a DOS company and writing its keys must grow no faster than the books.

#include "companydata/pdata.h"
#include "harness.h"
#include "support/dos_table.h"
#include "support/installation/installation.h"

using namespace virmo;

namespace {

/// Each invoice has four rows in the journal.
void write_books(const test::Drives& drives, int invoices) {
    // Even invoices go to the first book and odd ones to the second, so each invoice stands in
    // exactly one of them.
    std::vector<std::string> books[2];
    std::vector<std::string> journal;
    for (int i = 0; i < invoices; ++i) {
        // The number i makes each document and invoice distinct, and the day stays within 1 to 28,
        // which every month has. Invoice 30 becomes 20240703|D30|F30|130|12.50.
        const std::string row =
            fmt::format("2024{:02}{:02}|D{}|F{}|{}|12.50", 1 + i % 12, 1 + i % 28, i, i, 100 + i % 900);
        books[i % 2].push_back(row);
        journal.insert(journal.end(), 4, row);
    }
    // The three files have the same columns in the same order except for the name of the partner,
    // so one row of text serves them all.
    const auto write = [&](const std::string& name, const char* partner,
                           const std::vector<std::string>& rows) {
        test::write_dos_table(
            drives / ("c/ZALDOS/" + name + ".DBF"),
            fmt::format("datum D 8, doklad C 10, faktura C 10, {} C 3, cena N 10 2", partner), rows);
    };
    write("KNIHA_OF", "odberatel", books[0]);
    write("KNIHA_DF", "dodavatel", books[1]);
    write("P_DENNIK", "partner", journal);
}

double measure(int invoices, bench::Figures& figures) {
    test::Installation installation;
    test::AppWorkstation pc = installation.at_company();
    write_books(installation.drives, invoices);
    companydata::pdata conversion(pc.runtime);
    conversion._doszdroj = "C:\\ZALDOS";
    conversion.aktrok = 2024;

    const std::string company = pc.files.current_directory();
    // Only the import is measured. Before each run the tables are converted again, from the
    // company's directory, so that every run starts from the same state and not from what the run
    // before left.
    const double time = bench::seconds([&] { conversion._dosimport(); }, 3,
                                       [&] {
                                           pc.files.change_directory(company);
                                           conversion._dosconvdbf();
                                       });
    // An invoice comes five times, once in a book and four times in the journal, but must be
    // registered once: 5,000 invoices give 20,000 journal rows and 5,000 documents.
    figures.require(pc.session["doklady"].count() == invoices, "each invoice is one document");
    figures.require(pc.session["pdennik"].count(db::where("pdoklad", "")) == 0, "every row has a key");
    return time;
}

}  // namespace

int main() {
    bench::Figures figures("DOS conversion: 200,000 journal rows against 20,000");
    const double small = measure(5'000, figures);
    const double large = measure(50'000, figures);
    figures.ratio("register and keys", large, small, 15);
    return figures.exit_status();
}
