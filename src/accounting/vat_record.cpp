// A document's VAT record and the lines of its control statement, and the forms' VAT arithmetic.

#include "accounting/data.h"
#include "accounting/document_tables.h"
#include "platform/host/unique_name.h"

namespace virmo::accounting {
namespace {

constexpr char vat_book[] = "pdph";
constexpr char control_statement[] = "pdphkv";

// Codes 1 and 3 choose the first and third rate, and a code above 3 is itself the rate; whatever
// else comes gives the second. With rates 10, 20 and 5, code 1 gives 10, code 2 gives 20 and code
// 23 gives 23.
Decimal rate_of(const Decimal& code, const Decimal& first, const Decimal& second, const Decimal& third) {
    return code > 3 ? code : code == 1 ? first : code == 3 ? third : second;
}

// The places to which amounts are rounded. A missing `e_mena` counts as EUR.
int currency_places(const expr::Variables& variables) {
    return text::trim(variables.text("e_mena", "EUR")) == "EUR" ? 2 : 1;
}

Decimal total(const db::Row& record, std::initializer_list<const char*> fields) {
    Decimal sum;
    for (const char* field : fields) sum += record.number(field);
    return sum;
}

}  // namespace

// Loading.

void data::vytvorxdph() {
    // The cursor of the lines gets a new name each time, so the one before must be closed while
    // its name is still known.
    session().close(xdphkv);
    xdphkv = host::unique_name();
    session().create_cursor(xdphkv, fields_up_to(control_statement, "pdoklad"));
    session().create_cursor(named(xdph), fields_up_to(vat_book, "primkey"));
    session().select(xdph);
}

// Makes the document's row current in the book, beginning one if there is none, and loads the
// working copies from it. Without a key it loads from the row on which an open book stands. When
// no row could be begun it returns false and loads nothing.
bool data::vytvordphdokl(std::optional<std::string> cpdoklad, std::string_view ctyp) {
    if (cpdoklad) {
        if (begun_vat_row_ != text::trim_right(*cpdoklad)) drop_unused_vat_row();
        db::Cursor& book = open_for_document(runtime_, vat_book, *cpdoklad, db::Buffering::optimistic_table);
        if (!go_to_document(book, *cpdoklad) && !begin_vat_row(book, *cpdoklad, ctyp)) return false;
    }
    named(xdph);
    if (const db::Cursor* book = session().find(vat_book)) load_vat_record(*book);
    return true;
}

bool data::begin_vat_row(db::Cursor& book, const std::string& key, std::string_view ctyp) {
    const Value type = runtime_.open_form("u_dphprid", {ctyp});
    if (!type.is_text() || type.is_empty()) return false;
    // It has a key at once, for a form that saves the book without ever writing the record.
    book.append({{"pdoklad", key}, {"typ", type}, {"primkey", first_of_new_keys(book, 1)}});
    begun_vat_row_ = text::trim_right(key);
    return true;
}

/// The row of a document that the user gave up must not be saved with the next one.
void data::drop_unused_vat_row() {
    // Forgotten before the search, so a second call does nothing.
    const std::optional<std::string> key = std::exchange(begun_vat_row_, {});
    db::Cursor* book = session().find(vat_book);
    // A negative record number marks a row that is only in the buffer; a stored row is left alone.
    // The search must come before that test, because it moves the book to the row.
    if (key && book != nullptr && book->find(of_document(*key)) && book->record() < 0) book->revert_row();
}

void data::load_vat_record(const db::Row& stored) {
    vytvorxdph();
    session()[xdph].append_from(stored);

    const std::string key = stored.text("pdoklad");
    db::Cursor& lines = session()[xdphkv];
    lines.append_all(open_for_document(runtime_, control_statement, key), of_document(key));
    lines.top();
    // On return the record is the current work area, not its lines.
    session().select(xdph);
}

// Storing.

void data::ulozdph() {
    db::Cursor* book = session().find(vat_book);
    if (session().find(xdph) == nullptr || book == nullptr) return;

    // The methods that write the row and the lines take the document's key from this field, so it
    // is set before they run.
    caktpdoklad = session()[pdoklady].text("pdoklad");
    book->set_buffering(db::Buffering::optimistic_table);
    if (begun_vat_row_ != text::trim_right(caktpdoklad)) drop_unused_vat_row();
    if (const std::optional<db::Row> record = working_row(session(), xdph)) write_vat_row(*book, *record);
    add_to_set(vat_book);
    store_control_statement();
}

void data::write_vat_row(db::Cursor& book, const db::Row& record) {
    const bool exists = go_to_document(book, caktpdoklad);
    // A row that was only begun takes a fresh key: colleagues have been saving while the user typed.
    const bool keeps_key = exists && book.record() > 0 && book.integer("primkey") != 0;
    // A stored row 12 with key 40 keeps 40. A row begun as record -1 with key 57 asks for a new
    // key, as does a stored row whose key is 0.
    const db::Values keys{{"pdoklad", caktpdoklad},
                          {"primkey", keeps_key ? book.integer("primkey") : first_of_new_keys(book, 1)}};
    exists ? book.set_from(record, keys) : book.append_from(record, keys);
    // The row now holds a record to be saved, so `drop_unused_vat_row` must not take it back.
    begun_vat_row_.reset();
}

// Replaces all stored lines of the document with the working ones instead of comparing them.
void data::store_control_statement() {
    const db::Cursor* lines = session().find(xdphkv);
    if (lines == nullptr || session().find(control_statement) == nullptr || text::is_blank(caktpdoklad))
        return;

    const db::AreaGuard area(session());
    db::Cursor& stored =
        open_for_document(runtime_, control_statement, caktpdoklad, db::Buffering::optimistic_table);
    // If anything throws before the commit, the erasures and the new lines are dropped together,
    // and the stored lines stay as they were.
    const Finally discard([&] { stored.revert(); });
    for (const db::RecordNumber record : stored.numbers(of_document(caktpdoklad))) {
        stored.go(record);
        stored.erase();
    }
    for (const db::Row& line : lines->collect(db::whole_table() && db::without_deleted())) {
        stored.append_from(line, {{"pdoklad", caktpdoklad}});
    }
    stored.commit(db::Conflicts::override);
    stored.top();
}

// Arithmetic.

Decimal data::vypdphzozakladu(const Decimal& nsuma, const Decimal& nsadzba) const {
    // A base of 50 at a rate of 20 gives 50 * 20 / 100 = 10.
    return (nsuma * rate_of(nsadzba, dph1, dph2, dph3)).divided_by(100, currency_places(runtime_.variables));
}

void data::vypdphzosumy(const Decimal& nsuma, const Decimal& nsadzba) {
    const expr::Variables& variables = runtime_.variables;
    const Decimal rate = rate_of(nsadzba, variables.number("dph1", dph1), variables.number("dph2", dph2),
                                 variables.number("dph3", dph3));
    ndphzakl = (nsuma * 100).divided_by(rate + 100, currency_places(variables));
    // The tax is what remains, not a rounding of its own, so the two parts always add up to the
    // sum: 100 at a rate of 20 gives a base of 10000 / 120 = 83.33 and a tax of 16.67.
    ndphdan = nsuma - ndphzakl;
}

InputVatTotals data::vypdphvstzaznam() const {
    // Reads the row of the current work area, so the VAT record must be selected, as loading
    // leaves it.
    const db::Row& record = selected(session());
    InputVatTotals totals{total(record, {"pdan5t", "pdan5d"}), total(record, {"pdan23t", "pdan23d"})};
    // `pdan3t` enters the price here, but neither of the two tax totals.
    totals.pcenadph =
        totals.pdan_5 + totals.pdan_23 +
        total(record, {"psum5t", "psum5d", "psum23t", "psum23d", "psum3t", "pdan3t", "psum0", "pvrzahra"});
    return totals;
}

Decimal data::vypdphvystzaznam() const {
    return total(selected(session()),
                 {"vsum5t", "vsum23t", "vsum3t", "vsumos", "vdan5t", "vdan23t", "vdan3t", "vprpod", "vyvoz",
                  "vzahra", "vzahraos", "vnad23t", "vpodb23", "vdodb23"});
}

}  // namespace virmo::accounting
