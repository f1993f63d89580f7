// The time to number, post and save one document must hardly depend on the size of the books.

#include <limits>
#include <optional>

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

/// A company whose books hold so many journal rows, and a form that issues invoices in it.
class Books {
public:
    Books(int journal_rows, bench::Figures& figures)
        : journal_rows_(journal_rows), figures_(figures), pc_(installation_.at_company()) {
        keep_books(pc_, journal_rows);
        form_.emplace(pc_);
    }
    ~Books() {
        figures_.require(pc_.session["pdennik"].record_count() == journal_rows_ + 3 * issued_ &&
                             Decimal::leading(form_->documents.text("doklad")) ==
                                 journal_rows_ / lines_per_document + issued_,
                         "every document is numbered and saved");
    }

    /// The seconds that one run of a few documents takes, per document.
    double seconds_per_document() {
        constexpr int documents_per_run = 4;
        const double seconds = bench::seconds(
            [&] {
                for (int each = 0; each < documents_per_run; ++each)
                    form_->issue(fmt::format("N{}", ++issued_));
            },
            1);
        return seconds / documents_per_run;
    }

private:
    int journal_rows_;
    bench::Figures& figures_;
    test::Installation installation_{test::Scratch::Place::disk};
    test::AppWorkstation pc_;
    std::optional<test::NumberedInvoiceForm> form_;
    int issued_ = 0;
};

}  // namespace

int main() {
    bench::Figures figures("Numbering, posting and saving one document");
    Books small(10'000, figures);
    Books large(1'000'000, figures);
    // Runs of both sizes take turns, so that what else the machine does weighs on both alike.
    double fastest_small = std::numeric_limits<double>::max(), fastest_large = fastest_small;
    for (int round = 0; round < 25; ++round) {
        fastest_small = std::min(fastest_small, small.seconds_per_document());
        fastest_large = std::min(fastest_large, large.seconds_per_document());
    }
    figures.ratio("1,000,000 journal rows against 10,000", fastest_large, fastest_small, 2);
    return figures.exit_status();
}
