// The working copies of a document's register row and invoice row, and the sums of its lines.

#include "accounting/data.h"
#include "accounting/document_tables.h"
#include "frame/startapp.h"

namespace virmo::accounting {
namespace {

// The cursor is sent to the end first, so a caller that still needs its row must remember it.
Decimal column_sum(db::Cursor& table, std::string_view field) {
    table.go_to_end();
    return table.sum(field);
}

}  // namespace

// The cursor is made once. Later calls only select it, so rows already in it stay.
void data::vytvorxdokl() {
    if (session().find(named(xdoklady)) == nullptr) {
        const frame::AppProperties& app = frame::oapp_or_defaults(runtime_);
        db::Fields fields = fields_up_to("doklady", "zakltyp");
        set_width(fields, "partner", app.npmpartner);
        set_width(fields, "stredisko", app.npmstrd);
        session().create_cursor(xdoklady, fields);
    }
    session().select(xdoklady);
}

void data::vytvorfadokl(Side vstup) {
    // Gives xfakt its name before the early return, so it has one even when the invoice book does
    // not open.
    named(xfakt);
    const std::string key = session()["doklady"].text("pdoklad");
    db::Cursor* book = opendbf_for_document(runtime_, vstup == Side::received ? "pdodfakt" : "podbfakt", key);
    if (book == nullptr) return;
    go_to_document(*book, key);

    // The old copy goes only once the book is open, so a failed opening leaves it untouched. It
    // must go before the new one takes the same alias.
    session().close(xfakt);
    session().adopt(xfakt, session().create_table(xfakt, book->schema().fields())).append_from(*book);
    session().select(xfakt);
}

// Works on the selected work area and throws when there is none, so the table with the lines must
// be selected first.
Decimal data::summadat() {
    return column_sum(selected(session()), "ma_dat");
}

Decimal data::sumdal() {
    return column_sum(selected(session()), "dal");
}

}  // namespace virmo::accounting
