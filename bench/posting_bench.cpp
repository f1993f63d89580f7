// The time to number, post and save one document must hardly depend on the size of the books.

#include "harness.h"
#include "platform/db/transaction.h"
#include "support/invoice_form.h"

using namespace virmo;

namespace {

constexpr int lines_per_document = 4;

void fill(db::Cursor& table, int rows, const std::function<db::Values(int)>& row) {
    db::Batch batch(table);
    for (int number = 0; number < rows; ++number) table.append(row(number));
    batch.commit();
    table.sync();
}

void keep_books(test::AppWorkstation& pc, int journal_rows) {
    const int documents = journal_rows / lines_per_document;
    const auto key = [](int document) { return fmt::format("D{:013}", document); };
    fill(pc.open("doklady"), documents, [&](int document) -> db::Values {
        return {{"pdoklad", key(document)},
                {"doklad", fmt::format("{:06}", document + 1)},
                {"typobratu", "OF01"}};
    });
    fill(pc.open("pdph"), documents, [&](int document) -> db::Values {
        return {{"pdoklad", key(document)}, {"primkey", 1'001'000 + document * 1000}};
    });
    fill(pc.open("pdennik"), journal_rows, [&](int line) -> db::Values {
        const int document = line / lines_per_document;
        return {{"pdoklad", key(document)},
                {"primkey", 1'001'000 + document * 1000 + line % lines_per_document},
                {"ucet", line % 2 == 0 ? "311" : "602"}};
    });

    db::Cursor& catalogue = pc.open("dabacis");
    catalogue.find("alias", "DOKLADY");
    catalogue.set("dokpdoklad", fmt::format("{:06}", documents));
    pc.session.close_all();
}

double seconds_per_document(int journal_rows, bench::Figures& figures) {
    constexpr int documents_per_run = 20;
    test::Installation installation(test::Scratch::Place::disk);
    test::AppWorkstation pc = installation.at_company();
    keep_books(pc, journal_rows);

    test::NumberedInvoiceForm form(pc);
    int issued = 0;
    const double seconds = bench::seconds(
        [&] {
            for (int each = 0; each < documents_per_run; ++each) form.issue(fmt::format("N{}", ++issued));
        },
        5);

    figures.require(
        pc.session["pdennik"].record_count() == journal_rows + 3 * issued &&
            Decimal::leading(form.documents.text("doklad")) == journal_rows / lines_per_document + issued,
        "every document is numbered and saved");
    return seconds / documents_per_run;
}

}  // namespace

int main() {
    bench::Figures figures("Numbering, posting and saving one document");
    const double small = seconds_per_document(10'000, figures);
    const double large = seconds_per_document(1'000'000, figures);
    figures.ratio("1,000,000 journal rows against 10,000", large, small, 2);
    return figures.exit_status();
}
