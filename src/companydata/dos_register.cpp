// The DOS version's books share no key. A document is known there only by its number, date, invoice and
// partner, and from these the register and the keys are made.

#include <algorithm>
#include <unordered_map>

#include "companydata/dos_tables.h"
#include "companydata/pdata.h"
#include "platform/db/transaction.h"

namespace virmo::companydata {
namespace {

constexpr std::string_view register_fields =
    "doklad C(10), datum D, datumzdpln D, partner C(4), faktura C({}), typobratu C(5), zakltyp C(1), "
    "pdoklad C(14), odkial C(20)";

/// Issued or received invoices.
struct InvoiceSide {
    // `account` and `amount_column` say where an earlier invoice is posted in the journal;
    // `payment_text` becomes the title of its payments.
    std::string_view book;
    std::string_view payments;
    std::string_view type;
    std::string_view account;
    std::string_view amount_column;
    std::string_view payment_text;
};

// The order is also the order of registration, so issued invoices come before received ones in the
// register.
constexpr InvoiceSide invoice_sides[] = {
    {"podbfakt", "uhradyof", "OF01", "311", "ma_dat", "Úhrada OF"},
    {"pdodfakt", "uhradydf", "DF01", "321", "dal", "Úhrada DF"},
};

const text::NameMap<std::string_view> book_titles = {
    {"pdennik", "denník"},    {"jdennik", "denník"}, {"pdodfakt", "kniha DF"},
    {"podbfakt", "kniha OF"}, {"pdph", "kniha DPH"},
};

/// A mark of the rows that this step adds to a book, by which another run takes them out first.
constexpr const char* added_mark = "doplnene";

using DocumentIndex = std::unordered_map<std::string, db::RecordNumber>;

/// The VAT book has dates of its own, so a date does not tell its documents apart.
bool is_dated(std::string_view book) {
    return !text::contains_ignoring_case(book, "DPH");
}

/// What a document is known by, up to the partner, which is to be added at the end.
std::string document_stem(const db::Row& row, bool dated) {
    // The line breaks keep the parts apart: number "1" with invoice "23" is not number "12" with
    // invoice "3". Trailing blanks are cut because the same column may have another width in
    // another book. An undated identity has 0 in place of the date.
    return fmt::format("{}\n{}\n{}\n", dated ? row.date("datum").julian() : 0,
                       text::trim_right(row.text("doklad")), text::trim_right(row.text("faktura")));
}

std::string document_of(const db::Row& row, bool dated) {
    return document_stem(row, dated) + text::trim_right(row.text("partner"));
}

// Right-aligned to the 14 characters of `pdoklad`: document 42 becomes twelve blanks and "42".
// Whatever compares these keys must keep the leading blanks.
std::string document_key(db::RecordNumber document) {
    return fmt::format("{:>14}", document);
}

// The two blanks are part of the test, so "PS12" is an ordinary number.
bool is_opening_number(const db::Row& row) {
    return row.text("doklad").starts_with("PS  ");
}

// Strictly before: for 2005, a row of 2004 passes and one of 2005 does not.
db::Where before_year(int year) {
    return db::where([year](const db::Row& row) { return row.date("datum").year() < year; });
}

// To be called after the last row has been added, or the later rows stay without a number.
void number_rows(db::Cursor& book) {
    book.update_all({}, [](db::Cursor& row) { row.set("primkey", row.record()); });
}

// On a first run the book has no such column and keeps all its rows.
void drop_added_rows(db::Cursor& book) {
    if (book.has(added_mark)) book.refill(book, db::where(added_mark, false));
}

/// Adds these rows of the source, which is another table, with what `adjust` changes in each.
void add_rows(db::Cursor& book, db::Cursor& source, const db::Where& where = {},
              const std::function<db::Values(const db::Row&)>& adjust = {}) {
    // Done before any row is added, so that the book's columns are ready for the source's longer
    // codes.
    widen_for(source, book);
    db::Batch batch(book);
    // The mark is set after `adjust` has had its say, so no caller can lose it and leave rows that
    // the next run would double.
    for (const db::Row& row : source.rows(where))
        book.append_from(row, (adjust ? adjust(row) : db::Values()).set(added_mark, true));
    batch.commit();
}

/// Those of the first year and later are in the journal already.
void keep_earlier_payments(db::Cursor& payments, const InvoiceSide& side, int first_year) {
    ensure_fields(payments, "ucet C(6), zakltyp C(1), nazov C(30), odberatel C(4)");
    widen_for(payments, "partner", payments, "odberatel");
    // The filter gives the same rows when it is run again, so the table of payments needs no mark
    // of added rows.
    payments.refill(payments, before_year(first_year));
    payments.update_all({}, [&](db::Cursor& row) {
        row.set({{"ucet", side.account}, {"zakltyp", "U"}, {"nazov", side.payment_text}});
        // What the company's tables of payments call the partner.
        if (row.trimmed("odberatel").empty()) row.set("odberatel", row.value("partner"));
    });
}

// Writes one line for each invoice older than `first_year`: an issued one of 100 gives account 311
// with 100 in `ma_dat`, a received one account 321 with 100 in `dal`. The book must have its
// `typobratu` already, because it is copied from there.
void post_earlier_invoices(db::Cursor& journal, db::Cursor& book, const InvoiceSide& side, int first_year) {
    widen_for(book, journal);
    db::Batch batch(journal);
    for (const db::Row& invoice : book.rows(before_year(first_year))) {
        db::Values line{{"ucet", side.account}, {added_mark, true}};
        line.set(side.amount_column, invoice.value("cena"));
        for (const char* field :
             {"datum", "doklad", "faktura", "partner", "nazov", "stredisko", "typobratu"}) {
            // The layouts differ, so a field is carried over only where both tables have it.
            if (invoice.has(field) && journal.has(field)) line.set(field, invoice.value(field));
        }
        journal.append(line);
    }
    batch.commit();
}

// The later test wins: a row with both cash and bank amounts ends as "VU01". A row without either
// keeps the type that it had.
void classify_cash_row(db::Cursor& row) {
    if (row.number("hot_pr") + row.number("hot_vyd") != 0) row.set("typobratu", "PK01");
    if (row.number("ucet_pr") + row.number("ucet_vyd") != 0) row.set("typobratu", "VU01");
    if (is_opening_number(row) || text::upper(row.trimmed("nazov")).starts_with("POCIATOCNY STAV"))
        row.set("zakltyp", "P");
}

bool has_input_vat(const db::Row& row) {
    Decimal taxed;
    for (const char* field :
         {"psum5t", "psum5d", "psum23t", "psum23d", "pdan5t", "pdan5d", "pdan23t", "pdan23d"})
        taxed += row.number(field);
    // `psum0` is tested by itself, so a document with only that amount still counts.
    return taxed != 0 || row.number("psum0") != 0;
}

// Relies on `typ`, which must therefore be set beforehand. Both number and date have to differ
// from those of the invoice; one alone is not enough.
bool is_claimed_apart_from_invoice(const db::Row& row) {
    return row.trimmed("typ") == "V" && !row.trimmed("faktura").empty() && !row.trimmed("f_doklad").empty() &&
           row.trimmed("f_doklad") != row.trimmed("doklad") && row.date("f_datum") != row.date("datum");
}

/// The last document of the register for each identity, with the partner's code trimmed.
DocumentIndex last_documents(const db::Cursor& documents, bool dated) {
    DocumentIndex index;
    index.reserve(static_cast<std::size_t>(documents.record_count()));
    documents.scan({}, [&](const db::Row& row) {
        // Assignment overwrites, so of several documents with one identity the last one scanned
        // stays.
        index[document_stem(row, dated) + row.trimmed("partner")] = row.record();
        return true;
    });
    return index;
}

/// A row belongs to the last document whose partner is a beginning of its own, the empty one included.
void write_keys(db::Cursor& book, const DocumentIndex& documents) {
    // The kind of identity follows from the alias, so the index passed in must have been built
    // with the same choice, or nothing matches.
    const bool dated = is_dated(book.alias());
    book.update_all({}, [&](db::Cursor& row) {
        std::string identity = document_stem(row, dated);
        db::RecordNumber last = 0;
        const auto look_up = [&] {
            if (const auto found = documents.find(identity); found != documents.end())
                last = std::max(last, found->second);
        };
        look_up();
        // Tries each beginning of the partner's code: for "12" the empty code, "1" and "12". The
        // highest record number wins, not the longest match. Without a match `pdoklad` is left
        // alone.
        for (const char next : row.trimmed("partner")) {
            identity += next;
            look_up();
        }
        if (last != 0) row.set("pdoklad", document_key(last));
    });
}

}  // namespace

std::string pdata::journal_name() const {
    return is_double_entry() ? "pdennik" : "jdennik";
}

// The second step turns the record numbers of the register into keys, so the register must be
// complete before it starts.
void pdata::_dosimport() {
    _dosdoklconv();
    _doszapisid();
}

void pdata::_dosdoklconv() {
    // Asked for before anything is changed. For VAT either table will do, since `pdph` can be made
    // with the fields of `pdfdph`.
    require_converted({journal_name(), invoice_sides[0].book, invoice_sides[1].book});
    if (_dosdph && !has_work_table("pdfdph")) require_work_table("pdph");

    runtime_.files.change_directory(text::trim(_dosconvadr));
    create_work_table("doklady", register_fields);
    // Invoices are registered before the journal. The first row of an identity makes its document,
    // so one that is in both books takes its type and `odkial` from the invoice. The payments are
    // only prepared here; the journal takes them in later.
    for (const InvoiceSide& side : invoice_sides) {
        if (has_work_table(side.payments))
            keep_earlier_payments(open_work_table(side.payments), side, aktrok);

        db::Cursor& book = open_work_table(side.book);
        ensure_fields(book, "pdoklad C(14), typobratu C(5), primkey I");
        book.update_all({}, [&](db::Cursor& row) {
            row.set({{"primkey", row.record()}, {"typobratu", side.type}});
        });
        _doszapisdokladu(side.book);
    }

    // The journal is completed first, so that the rows added to it get their documents as well.
    complete_journal(open_work_table(journal_name()));
    _doszapisdokladu(journal_name());
    if (_dosdph) _doszapisdokladu(complete_vat_book().alias());
    runtime_.session().select("doklady");
}

/// The DOS journal lacks the invoices and payments of earlier years.
void pdata::complete_journal(db::Cursor& journal) {
    db::Session& session = runtime_.session();
    // Rows of an earlier run go before new ones are added, or each run would post them again.
    drop_added_rows(journal);
    ensure_fields(journal,
                  fmt::format("pdoklad C(14), typobratu C(5), primkey I, zakltyp C(1), {} L", added_mark));
    if (is_double_entry()) {
        for (const InvoiceSide& side : invoice_sides)
            post_earlier_invoices(journal, session[side.book], side, aktrok);
    } else {
        journal.update_all({}, classify_cash_row);
    }
    // Payments come after the classification above, so in single-entry books their "U" and their
    // type are not touched by it.
    for (const InvoiceSide& side : invoice_sides) {
        if (has_work_table(side.payments)) add_rows(journal, session[side.payments]);
    }
    number_rows(journal);
}

db::Cursor& pdata::complete_vat_book() {
    db::Session& session = runtime_.session();
    db::Cursor* unclaimed = has_work_table("pdfdph") ? &open_work_table("pdfdph") : nullptr;
    // Lets a company that has only `pdfdph` go on with a `pdph` of the same fields.
    if (unclaimed != nullptr) session.ensure_table(work_path("pdph"), unclaimed->schema().fields());

    db::Cursor& book = open_work_table("pdph");
    drop_added_rows(book);
    ensure_fields(book, fmt::format("pdoklad C(14), primkey I, typ C(1), datumzdpln D, {} L", added_mark));
    // Only the book's own rows are here yet. The rows added below bring their own "N" or "Q",
    // which this line would overwrite if it came later.
    book.update_all({}, [](db::Cursor& row) { row.set("typ", has_input_vat(row) ? "V" : "Y"); });
    if (unclaimed != nullptr)
        add_rows(book, *unclaimed, {}, [](const db::Row&) { return db::Values{{"typ", "N"}}; });

    // A copy, because the rows found are added to the very book that they come from. Document 12
    // that claims invoice document 8 gets a second row with number 8, the invoice's date and "Q".
    const auto claimed_apart = session.make_copy(book, db::where(is_claimed_apart_from_invoice));
    if (claimed_apart->record_count() > 0) widen_for(*claimed_apart, "f_doklad", book, "doklad");
    add_rows(book, *claimed_apart, {}, [](const db::Row& row) {
        return db::Values{{"doklad", row.value("f_doklad")}, {"datum", row.value("f_datum")}, {"typ", "Q"}};
    });

    // Last, so that the added rows are numbered too and a "Q" row takes the invoice's date.
    book.update_all({}, [](db::Cursor& row) {
        row.set({{"datumzdpln", row.value("datum")}, {"primkey", row.record()}});
    });
    return book;
}

void pdata::_doszapisdokladu(std::string_view origalias) {
    db::Cursor& book = runtime_.session()[origalias];
    db::Cursor& documents = runtime_.session()["doklady"];
    start(book.record_count());
    if (const auto title = book_titles.find(origalias); title != book_titles.end())
        cteplomer = fmt::format("Prevod čísiel dokladov - {}...", title->second);

    const bool dated = is_dated(origalias);
    widen_for(book, documents);
    DocumentIndex registered;
    registered.reserve(static_cast<std::size_t>(documents.record_count() + book.record_count()));
    // `try_emplace` keeps the first document of an identity, and the rows of the book then join
    // that one.
    for (const db::Row& row : documents.rows()) registered.try_emplace(document_of(row, dated), row.record());

    db::Batch batch(documents);
    for (const db::Row& row : book.rows(db::whole_table())) {
        step();
        // A new identity is entered with record 0 and gets its real number once the document is
        // appended, so a repeated row in the same book finds it and adds nothing.
        const auto [entry, is_new] = registered.try_emplace(document_of(row, dated));
        if (is_new) {
            documents.append_from(row, {{"odkial", origalias}});
            entry->second = documents.record();
        }
        if (dated) continue;
        // For VAT rows the date is written into the document whether it is new or was known from
        // another book; with several rows the last one decides.
        documents.go(entry->second);
        documents.set("datumzdpln", row.value("datum"));
    }
    batch.commit();
}

void pdata::_doszapisid() {
    std::vector<db::Cursor*> dated_books{&open_work_table(journal_name())};
    for (const InvoiceSide& side : invoice_sides) dated_books.push_back(&open_work_table(side.book));
    db::Cursor& documents = open_work_table("doklady");

    start(documents.record_count());
    cteplomer = "Vytváranie väzieb...";
    const bool marks_earlier_years = is_double_entry();
    documents.update_all({}, [&](db::Cursor& row) {
        step();
        // The key is the document's own record number, the same that the index hands to the books
        // below.
        row.set("pdoklad", document_key(row.record()));
        // Comes before the test for opening numbers, which fills only an empty `zakltyp`: in
        // double entry an opening document of an earlier year is therefore "U", not "P".
        if (marks_earlier_years && row.date("datum").year() < aktrok) row.set("zakltyp", "U");
        if (is_opening_number(row) && row.trimmed("zakltyp").empty()) row.set("zakltyp", "P");
    });

    const DocumentIndex by_date = last_documents(documents, true);
    for (db::Cursor* book : dated_books) write_keys(*book, by_date);
    // The VAT book needs an index of its own without dates, in which documents that differ only by
    // date fall together and the last one is used.
    if (_dosdph) write_keys(open_work_table("pdph"), last_documents(documents, false));
}

}  // namespace virmo::companydata
