// Turning the amounts of an invoice-like document into its double-entry lines.

#include <algorithm>
#include <array>
#include <span>

#include "accounting/data.h"
#include "accounting/document_tables.h"
#include "frame/opendbf.h"

namespace virmo::accounting {
namespace {

/// The two columns of the journal.
enum Column { debit, credit };

constexpr Column opposite(Column column) {
    return column == debit ? credit : debit;
}

// A line before it goes into the cursor. Most carry an amount in one column; the partner's line
// can get one in both, through an exchange difference or cent rounding.
struct Line {
    std::string account;
    std::string counter;
    std::string text;
    std::array<Decimal, 2> amount;   ///< by `Column`
    std::array<Decimal, 2> foreign;  ///< by `Column`
    std::string currency;
    // Set for the total and the base, the two lines whose text is also stored in the form's other
    // languages.
    bool is_main = false;
    // A dropped line keeps its place in the list, because keep_only_vat finds lines by position;
    // vytvordennik writes it and erases it at once.
    bool dropped = false;
};

/// One of the two VAT rates, with what the document has at it.
struct Rate {
    char number;              ///< what the names of its settings end in
    std::string_view digits;  ///< what stands for it in the fields of the VAT record
    std::string_view correction_text;
    Decimal percent;
    std::string account;
    std::string import_account;

    // It refers into the Posting, so clearing it for a reverse charge also changes what
    // add_main_lines takes off the total.
    Decimal& tax;  ///< part of the document's total
    // Used in place of the VAT record's amounts when the posting has p_dan23pr.
    Decimal replacement;
    Decimal foreign_tax;
    Decimal& reported;  ///< where the form reads the assessed VAT of a reverse charge
    Decimal assessed;   ///< what the buyer charges and deducts itself, outside the total
};

// Builds the lines once and leaves its findings behind: the options and the kind flags in the
// engine, the VAT amounts in the posting. Each step reads what earlier ones stored there.
class LineBuilder {
public:
    LineBuilder(runtime::Runtime& runtime, data& engine, Posting& posting)
        : runtime_(runtime),
          engine_(engine),
          posting_(posting),
          record_(working_row(runtime.session(), engine.xdph)),
          rates_{{{'1', "5", "Oprava opravy odpočítanej dane § 53b ", engine.dph1, engine.cucetdph1,
                   engine.cucetdphd1, posting.p_dan5, posting.p_dan5pr, posting.p_dan5dev, engine.ndphdf5},
                  {'2', "23", "Oprava opravy odpočítanej dane §53b ", engine.dph2, engine.cucetdph2,
                   engine.cucetdphd2, posting.p_dan23, posting.p_dan23pr.value_or(0), posting.p_dan23dev,
                   engine.ndphdf23}}} {}

    // The order matters. The options settle the sign of the exchange difference and determine_vat
    // the tax, and the base needs both. The partner's account must be found before add_vat uses it
    // as the counter account, and keep_only_vat can add up the VAT only when its lines exist.
    std::vector<Line> build() && {
        take_options();
        determine_vat();
        add_main_lines();
        add_exchange_difference();
        add_cent_rounding();
        // Without u_dpreu a reverse charge ends here, so the VAT lines, the transfer and both
        // clean-up steps below are skipped.
        if (is_self_assessed() && !switch_setting("u_dpreu")) return std::move(lines_);

        for (const Rate& rate : rates_) add_vat(rate);
        // With lprevoddph add_vat adds no lines; the VAT stays in the base and is moved between
        // accounts here instead.
        if (engine_.lprevoddph && record_ && posting_.dphdf > 1) {
            for (const Rate& rate : rates_) add_transfer(rate);
        }
        if (engine_.llendph) keep_only_vat();
        if (engine_.nuluj_0) drop_zero_lines();
        return std::move(lines_);
    }

private:
    // What kind of document it is.

    void take_options() {
        take_from_active_form(runtime_, "lprevoddph", engine_.lprevoddph);
        take_from_active_form(runtime_, "nkurzrozdiel", engine_.nkurzrozdiel);
        take_from_active_form(runtime_, "ncentvyr", engine_.ncentvyr);
        std::string payment_mode;
        take_from_active_form(runtime_, "ccouhradit", payment_mode);
        in_mode_dh_ = payment_mode.starts_with("DH");

        // Every later step works with the turned sign: 10 on the form of an issued document
        // becomes -10, which is booked as a loss.
        if (issued_) engine_.nkurzrozdiel = -engine_.nkurzrozdiel;
        // A zero leaves the base as it is and makes add_exchange_difference return at once.
        if (!switch_setting("u_kurzro")) engine_.nkurzrozdiel = 0;
    }

    void determine_vat() {
        // Cleared before the early returns, so that no kind is left over from the previous
        // document.
        engine_.ldovoz = engine_.ldpheu = engine_.ldphtp = false;
        const DataHost& form = engine_.form;
        // Under the special scheme, and in a VAT category, the form's own amounts count.
        if (text::trim(form.ctypdph) == "S" || !text::is_blank(form.ckatdph.value_or(""))) return;
        // A form that has the category field, but blank, starts from zero VAT. If there is no
        // record or ldph is off, it stays zero and the whole total becomes the base.
        if (form.ckatdph) posting_.p_dan5 = posting_.p_dan23 = 0;
        if (!record_ || !switch_setting("ldph")) return;

        const std::string kind = record_->trimmed("urc");
        // From this date on the record's code names the kind. For earlier dates a received
        // document counts as an import when the import VAT of both rates adds up to something
        // other than zero, unless its code is H.
        if (form.txtdatumzdpln >= Date(2004, 5, 1)) {
            engine_.ldovoz = kind == "D";
            engine_.ldpheu = kind == "E";
            engine_.ldphtp = kind == "T";
        } else {
            engine_.ldovoz = !issued_ && kind != "H" && import_vat(rates_[0]) + import_vat(rates_[1]) != 0;
        }
        for (Rate& rate : rates_) read_vat(rate, kind);
    }

    // Splits the recorded VAT into the part inside the total and the part the buyer assesses. Take
    // a received document of kind T with 20 domestic and 30 import VAT and no replacement: 50 is
    // recorded, tax becomes 20 and assessed 30, or 50 in mode DH. For kind E tax is 0 and all of
    // it is assessed.
    void read_vat(Rate& rate, std::string_view kind) {
        rate.assessed = rate.tax = recorded_vat(rate, kind);
        if (engine_.ldpheu) rate.tax = 0;
        if (!engine_.ldphtp) return;
        if (!in_mode_dh_) rate.assessed = import_vat(rate);
        rate.tax = domestic_vat(rate);
    }

    Decimal recorded_vat(const Rate& rate, std::string_view kind) const {
        if (!issued_ && kind == "H") return domestic_vat(rate);
        // The presence of p_dan23pr decides for both rates; the first rate then takes p_dan5pr.
        if (posting_.p_dan23pr) return rate.replacement;
        return issued_ ? record_->number(fmt::format("vdan{}t", rate.digits)) : input_vat(rate);
    }

    // Needs the VAT record, as do the two below; callers check it first. The digits complete the
    // field name, as in "pdan5t" and "pdan23t".
    Decimal domestic_vat(const Rate& rate) const {
        return record_->number(fmt::format("pdan{}t", rate.digits));
    }
    Decimal import_vat(const Rate& rate) const {
        return record_->number(fmt::format("pdan{}d", rate.digits));
    }
    Decimal input_vat(const Rate& rate) const { return domestic_vat(rate) + import_vat(rate); }
    bool is_self_assessed() const { return engine_.ldpheu || engine_.ldphtp; }

    // The total, the base and what corrects them.

    void add_main_lines() {
        // With a total of 123 and VAT of 23 the base is 100, but 123 when the VAT is to be
        // transferred later.
        const bool vat_stays_in_base = engine_.lprevoddph && !engine_.ldphtp;
        const Decimal base = posting_.pcenacel - (vat_stays_in_base ? 0 : posting_.p_dan5 + posting_.p_dan23);
        const Decimal foreign_base = posting_.pdevcena - posting_.p_dan5dev - posting_.p_dan23dev;
        const auto add_base = [&] {
            add_main_line(vat_column_, issued_ ? base - engine_.nkurzrozdiel : base + engine_.nkurzrozdiel,
                          foreign_base);
        };

        // A received document begins with its base and an issued one with its total, so the total
        // is at index 1 or 0, where keep_only_vat looks for it.
        if (!issued_) add_base();
        add_main_line(partner_column_, posting_.pcenacel, posting_.pdevcena);
        // Passed as an index, because the lines added for retentions may move the vector's
        // elements and would leave a reference dangling.
        add_retentions(lines_.size() - 1);
        if (issued_) add_base();
    }

    void add_main_line(Column column, const Decimal& amount, const Decimal& foreign) {
        Line& line =
            add(column, main_account(column), main_account(opposite(column)), amount, posting_.pnazov);
        line.foreign[column] = foreign;
        line.currency = posting_.pmena;
        line.is_main = true;
    }

    // The debit side posts to pucet and the credit side to psuvucet; each main line names the
    // other's account as its counter.
    const std::string& main_account(Column column) const {
        return column == debit ? posting_.pucet : posting_.psuvucet;
    }

    /// Moves what the partner holds back off the line of the total.
    void add_retentions(std::size_t total_line) {
        const std::optional<db::Row> invoice = working_row(runtime_.session(), engine_.xfakt);
        if (!invoice) return;
        for (const int number : {1, 2, 3}) {
            const Decimal amount = invoice->number(fmt::format("zadrzne{}", number));
            if (amount <= 0) continue;
            // Due exactly 365 days from today still counts as short-term.
            const bool long_term =
                invoice->date(fmt::format("dat_splz{}", number)) > runtime_.clock.today().plus_days(365);
            const std::string account = account_setting(issued_ ? (long_term ? "u_zofud" : "u_zofuk")
                                                                : (long_term ? "u_zdfud" : "u_zdfuk"));
            // Without an account the amount stays on the line of the total.
            if (account.empty()) continue;

            // The new line takes the same column, so the sum is kept: a total of 1000 with 50 held
            // back becomes 950 and 50.
            lines_[total_line].amount[partner_column_] -= amount;
            add(partner_column_, account, main_account(vat_column_), amount, "Zádržné").currency =
                posting_.pmena;
        }
    }

    /// The line of the receivable or the payable, whose account is the partner's from then on; or null.
    Line* find_partner_line() {
        // The first line whose account begins with 31, or 32 for a received document, is taken. If
        // there is none, partner_account_ stays the main account. The pointer is void after the
        // next add, so callers finish with it before adding.
        const auto found = std::ranges::find_if(
            lines_, [this](const Line& line) { return line.account.starts_with(issued_ ? "31" : "32"); });
        if (found == lines_.end()) return nullptr;
        partner_account_ = found->account;
        return &*found;
    }

    void add_exchange_difference() {
        const Decimal difference = engine_.nkurzrozdiel;
        if (difference == 0) return;
        Line* partner = find_partner_line();
        const bool is_mirrored = partner != nullptr;
        // This correction and the mirrored line cancel out on the partner's account. Issued, total
        // 100, no VAT, turned difference -10: the base is credited 110, the partner's credit gets
        // -10, the loss is debited 10 and its mirror credits the partner 10. Debits and credits
        // both come to 110.
        if (is_mirrored) partner->amount[vat_column_] += issued_ ? difference : -difference;

        const bool is_gain = difference > 0;
        add(is_gain ? credit : debit, account_setting(is_gain ? "u_kzisk" : "u_kstra"), partner_account_,
            difference.abs(), is_gain ? "Kurzový zisk" : "Kurzová strata");
        if (is_mirrored) mirror_last_line();
    }

    void add_cent_rounding() {
        Decimal& cents = engine_.ncentvyr;
        if (cents == 0) return;
        const std::string expense = account_setting("u_cvhon");
        const std::string revenue = account_setting("u_cvhov");
        // Both accounts must be set, although only one of them is used.
        if (expense.empty() || revenue.empty()) return;

        if (Line* partner = find_partner_line()) {
            partner->amount[vat_column_] += cents;
            // The partner's line took the amount on its credit side, so the balancing entry has to
            // be a debit: 0.02 becomes -0.02 and goes to the expense account. As cents is a
            // reference, the engine keeps the turned sign.
            if (issued_) cents = -cents;
        }
        add(cents < 0 ? debit : credit, cents < 0 ? expense : revenue, partner_account_, cents.abs(),
            "Centové vyrovnanie");
    }

    // VAT.

    void add_vat(const Rate& rate) {
        const std::string counter = is_self_assessed() ? assessment_account("u_ded", rate) : partner_account_;
        // Done before the return below, so that the form gets the amount even when no line is
        // added, zero included.
        if (engine_.ldphtp && in_mode_dh_) rate.reported = rate.assessed;
        if (engine_.lprevoddph || (rate.tax == 0 && rate.assessed == 0)) return;

        const auto add_vat_line = [&](const std::string& account, const Decimal& amount) {
            add(vat_column_, account, counter, amount, "Daň z pridanej hodnoty - " + percentage(rate))
                .foreign[vat_column_] = rate.foreign_tax;
        };
        // An import without an import account of its own falls back to the ordinary VAT account.
        const bool on_import_account = engine_.ldovoz && !text::is_blank(rate.import_account);
        if (rate.tax != 0) add_vat_line(on_import_account ? rate.import_account : rate.account, rate.tax);
        if (is_self_assessed()) {
            // The assessed VAT is booked against its counter account and mirrored, so that it adds
            // the same to debit and credit and leaves the total alone.
            add_vat_line(assessment_account("u_dez", rate), rate.assessed);
            mirror_last_line();
        }
    }

    /// Of the family "u_dez", the VAT accounts, or "u_ded", their counter accounts.
    std::string assessment_account(std::string_view family, const Rate& rate) const {
        const std::optional<std::string>& code = engine_.form.crgendphvy;
        if (!code) fail(Errc::unknown_name, "The form has no VAT register code crgendphvy");
        // The kind and the rate complete the name: "u_dezt1" is the VAT account of kind T at the
        // first rate, "u_dedd2" the counter account for code 04 at the second.
        const char kind = engine_.ldphtp ? 't' : text::trim(*code) == "04" ? 'd' : 'p';
        return account_setting(fmt::format("{}{}{}", family, kind, rate.number));
    }

    // Moves the input VAT of one rate from the unclaimed to the claimed account, as a debit and
    // its mirrored credit. Nothing is added when the unclaimed account is blank, both accounts are
    // the same or there is no VAT.
    void add_transfer(const Rate& rate) {
        const auto account = [&](const char* family) {
            return account_setting(family + std::string{rate.number});
        };
        const bool corrects = engine_.ldphdfopr;
        const std::string unclaimed =
            corrects ? correction_account() : account(engine_.ldovoz ? "u_dndn" : "u_dnn");
        const std::string claimed = account(corrects ? "u_doo" : engine_.ldovoz ? "u_dndv" : "u_dnv");
        if (unclaimed.empty() || unclaimed == claimed || input_vat(rate) == 0) return;

        add(debit, claimed, unclaimed, input_vat(rate),
            corrects ? std::string(rate.correction_text) + percentage(rate)
                     : "Prevod DPH " + percentage(rate) + " z neupl. do uplatnenej");
        mirror_last_line();
    }

    std::string correction_account() const {
        const auto type = frame::require_dbf(runtime_, "typydokl").first(db::where([](const db::Row& row) {
            return row.trimmed("typobratu") == "IDOD";
        }));
        // The fallback serves both rates. A document type with a blank account does not use it,
        // and add_transfer then adds nothing.
        return type ? type->trimmed("ucet") : account_setting("u_dnn2");
    }

    std::string percentage(const Rate& rate) const {
        return runtime_.formats.number_text(rate.percent, 2) + "%";
    }

    /// The partner's line comes to carry just the VAT, and the base goes.
    void keep_only_vat() {
        // Received, total 123 with VAT of 23 on account 343: the base of 100 is dropped and the
        // partner's credit goes from 123 to 23.
        Line& partner = lines_[issued_ ? 0 : 1];
        lines_[issued_ ? 1 : 0].dropped = true;
        // A received document of kind T loses its total line too, leaving just the lines added
        // after the main ones.
        if (!issued_ && engine_.ldphtp) {
            partner.dropped = true;
            return;
        }

        constexpr std::string_view vat_account = "343";
        partner.amount[partner_column_] = partner.foreign[partner_column_] = 0;
        for (const Line& line : std::span(lines_).subspan(2)) {
            if (!line.account.starts_with(vat_account)) continue;
            partner.amount[partner_column_] += line.amount[vat_column_];
            partner.foreign[partner_column_] += line.foreign[vat_column_];
        }
        if (!partner.counter.starts_with(vat_account)) partner.counter = vat_account;
    }

    // Lines and settings.

    void drop_zero_lines() {
        // Lines that were dropped earlier stay dropped; a foreign amount alone does not keep a
        // line.
        for (Line& line : lines_) line.dropped |= line.amount[debit] == 0 && line.amount[credit] == 0;
    }

    /// The reference holds until the next line is added.
    Line& add(Column column, std::string account, std::string counter, const Decimal& amount,
              std::string text) {
        lines_.push_back({std::move(account), std::move(counter), std::move(text)});
        lines_.back().amount[column] = amount;
        return lines_.back();
    }

    /// The other half of the entry, in home currency only.
    void mirror_last_line() {
        // Copied first, because push_back may move the elements while the new line is being made
        // from the old one.
        const Line last = lines_.back();
        lines_.push_back({last.counter, last.account, last.text, {last.amount[credit], last.amount[debit]}});
    }

    std::string account_setting(std::string_view name) const {
        return text::trim(runtime_.variables.get(name).text());
    }
    bool switch_setting(std::string_view name) const { return runtime_.variables.get(name).flag(); }

    runtime::Runtime& runtime_;
    data& engine_;
    Posting& posting_;
    const std::optional<db::Row> record_;
    std::array<Rate, 2> rates_;

    // Members are initialised in the order of declaration: this needs posting_, and the columns
    // and partner_account_ below need this. Moving them would read values not yet set.
    const bool issued_ = posting_.vstup == Side::issued;
    const Column partner_column_ = issued_ ? debit : credit;
    /// Also that of the base.
    const Column vat_column_ = opposite(partner_column_);
    std::string partner_account_ = main_account(partner_column_);
    /// The payment mode in which a reverse charge assesses all its VAT and reports it to the form.
    bool in_mode_dh_ = false;
    std::vector<Line> lines_;
};

db::Values values_of(const Line& line, const DataProperties& engine, const Posting& posting) {
    db::Values values{
        {"ucet", line.account},       {"suv_ucet", line.counter},      {"ma_dat", line.amount[debit]},
        {"dal", line.amount[credit]}, {"dev_md", line.foreign[debit]}, {"dev_d", line.foreign[credit]},
        {"nazov", line.text},         {"mena", line.currency},         {"stredisko", engine.cstredisko},
        {"zakazka", engine.czakazka}};
    // With the language "EN" the translation goes to "nazov_EN"; a blank language or a line other
    // than the main ones sets nothing.
    const auto translate = [&](const std::string& language, const std::string& translation) {
        if (line.is_main && !text::is_blank(language))
            values.set("nazov_" + text::trim(language), translation);
    };
    translate(engine.cjazyk1, posting.pnazovcj1);
    translate(engine.cjazyk2, posting.pnazovcj2);
    return values;
}

}  // namespace

void data::vytvordennik(Posting& posting) {
    db::Cursor& cursor = session()[xdennik];
    // Built before the cursor is emptied, so that an error while building leaves the form's lines
    // in place.
    const std::vector<Line> lines = LineBuilder(runtime_, *this, posting).build();

    cursor.revert();
    cursor.clear();
    const db::Cursor* documents = session().find(pdoklady);
    // Tells replaced_rows that this document was built anew, so that saving replaces its rows
    // whose keys are not among the lines.
    written_lines_.rebuilt_for =
        text::trim_right(documents != nullptr ? documents->text("pdoklad") : caktpdoklad);
    for (const Line& line : lines) {
        // A language that the journal has no column for gets no text.
        cursor.append(values_of(line, *this, posting).known_to(cursor.schema()));
        // An erased line has no key either, and ulozpdennik passes over such lines, so it never
        // reaches the journal.
        if (line.dropped) cursor.erase();
    }
    session().select(xdennik).top();
}

void data::kurzrozdiel(Side vstup) {
    // The difference is set only when nuhradask is zero and the payment equals the price in
    // foreign currency; otherwise the former value stays.
    if (nuhradask != 0 || celplatbadev != ncenadev) return;
    // A gain is positive for either side: with a price of 100 and a payment of 97 this gives 3 for
    // a received document and -3 for an issued one.
    nkurzrozdiel = vstup == Side::received ? ncenafak - celplatba : celplatba - ncenafak;
}

}  // namespace virmo::accounting
