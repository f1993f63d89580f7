// The life of a proposal: from the template row to the commit or the release.

#include "accounting/autcis.h"

#include "frame/opendbf.h"
#include "frame/startapp.h"

namespace virmo::accounting {
namespace {

const std::array all_series{Series::document, Series::other, Series::third};

}  // namespace

autcis::autcis(runtime::Runtime& runtime, std::string_view calias, AutcisProperties placed)
    : AutcisProperties(std::move(placed)), runtime_(runtime), reservations_(runtime) {
    lsql = frame::oapp_or_defaults(runtime).lsql;
    datum = runtime.clock.today();
    if (cnacisdbf.empty()) cnacisdbf = calias;
    // With neither a placed table nor an alias there is nowhere to look for the highest number, so
    // that search is turned off.
    if (cnacisdbf.empty()) lhladajmax = false;
    // A casnuluj of zero or less leaves old reservations in place.
    if (casnuluj > 0) reservations_.purge(casnuluj);
}

void autcis::autcis_() {
    const db::AreaGuard area(runtime_.session());
    // Taken before the template is opened, since without a template the last numbers are read from
    // the table the caller had selected.
    const db::Cursor* selected = runtime_.session().current();
    lnotblok = false;
    db::Cursor* settings = open_template(db::Buffering::none);

    std::vector<std::string> complaints;
    // The template is read in turn too: a colleague's commit moves a number from the reservations into it.
    reservations_.in_turn([&] {
        const Override postpone(postponed_, &complaints);
        if (settings == nullptr || find_template_row(*settings)) propose(settings, selected);
    });
    // The turn is over and postponed_ is null again, so complain now shows the texts instead of
    // adding to the list being walked.
    for (std::string& text : complaints) complain(std::move(text));
}

void autcis::zapiscisla() {
    if (series_on().empty()) return;

    const db::AreaGuard area(runtime_.session());
    db::Cursor* settings = runtime_.session().find(text::trim(cdbpredloha));
    if (settings == nullptr) settings = open_template(db::Buffering::optimistic_row);
    // The last numbers are stored before the reservation goes, and both within one turn. Otherwise
    // a colleague could find neither the reservation nor the new last number and be given the same
    // number again.
    reservations_.in_turn([&] {
        if (settings != nullptr && find_template_row(*settings)) store_last_numbers(*settings);
        if (own_) reservations_.erase(*own_);
    });
    own_.reset();
}

void autcis::zrusblok(std::optional<Value> vymaz) {
    // Empty after a commit or an earlier release, so a repeated call leaves the reservations
    // alone.
    if (!own_) return;

    const db::AreaGuard area(runtime_.session());
    reservations_.in_turn([&] { vymaz ? reservations_.erase(*own_) : reservations_.free(*own_); });
    own_.reset();
}

bool autcis::zisticiexist(std::string_view cfaktury) {
    const db::AreaGuard area(runtime_.session());
    if (!lsql) frame::require_dbf(runtime_, "doklady");
    const int handle = frame::oapp_or_defaults(runtime_).sqlhndl2;
    // If the search gives no answer, the number is reported as not present.
    return DocumentNumbers(runtime_, "doklady", "faktura", lsql, handle).holds(cfaktury).value_or(false);
}

std::vector<Series> autcis::series_on() const {
    std::vector<Series> on;
    for (const Series& series : all_series) {
        if (this->*series.on) on.push_back(series);
    }
    return on;
}

// Returns null if no template is named; autcis_ then falls back on the selected table, and
// zapiscisla stores no last numbers.
db::Cursor* autcis::open_template(db::Buffering buffering) {
    if (text::is_blank(cdbpredloha)) return nullptr;
    return &frame::require_dbf(runtime_, cdbpredloha, {.buffering = buffering});
}

// A row fits if its key begins with ckey, so DOK also finds DOKLADY. The current row is tried
// first and wins over an earlier one that fits as well.
bool autcis::find_template_row(db::Cursor& table) const {
    frame::read_anew(table);
    if (!table.at_end() && table.text(cpolekey).starts_with(ckey)) return true;

    const auto has_key = [this](const db::Row& row) {
        return row.trimmed(cpolekey).starts_with(text::trim_view(ckey));
    };
    return table.find(db::where(has_key) && db::whole_table());
}

void autcis::propose(db::Cursor* settings, const db::Row* selected) {
    // Must come before the loop, which covers only the series that are on by then.
    if (settings != nullptr) switch_on(*settings);
    for (const Series& series : series_on()) {
        if (settings != nullptr) load_mask(series, *settings);
        this->*series.prefix = zamenprefix(this->*series.prefix);
        this->*series.suffix = zamenprefix(this->*series.suffix);
        find_last(series, settings != nullptr ? settings : selected);
    }

    // If lbloksiet is off or no series is on, the numbers are composed without a reservation.
    if (lbloksiet && !series_on().empty()) {
        hladajblokcis();
    } else {
        pridajcislo();
    }
    // A series that is off must not keep a number from an earlier proposal of this object.
    for (const Series& series : all_series) {
        if (!(this->*series.on)) (this->*series.result).clear();
    }
}

// Only ever switches a series on: one that the caller has already switched on stays so, whatever
// the template says. The letter must occur in cktore, and a missing or non-logical column counts
// as no.
void autcis::switch_on(const db::Row& settings) {
    for (const Series& series : all_series) {
        const std::string column = series.column("autcis");
        const bool may_switch = cktore.find(series.letter) != std::string::npos;
        if (may_switch && settings.has(column, Type::logical) && settings.flag(column))
            this->*series.on = true;
    }
}

// Replaces the suffix and digit count with the template's, and the prefix too unless lbldokpred
// protects that of the document number. The field and the alignment keep their values if the
// template lacks the column, and the field also if the column is blank.
void autcis::load_mask(const Series& series, const db::Row& settings) {
    const bool prefix_is_fixed = lbldokpred && series.prefix == &autcis::dokpred;
    if (!prefix_is_fixed) this->*series.prefix = settings.trimmed(series.column("pred"));
    this->*series.suffix = settings.trimmed(series.column("za"));
    this->*series.digits = static_cast<int>(settings.integer(series.column("pocnul")));

    const std::string field = series.column("prem");
    if (settings.has(field, Type::text) && !settings.trimmed(field).empty()) {
        this->*series.field = settings.trimmed(field);
    }
    const std::string aligned = series.column("vpravo");
    if (settings.has(aligned, Type::logical)) this->*series.aligned = settings.flag(aligned);
}

// A series without a field for its last number falls back on the highest number in use, as if
// lhladajmax were set. A named field needs a row to read from, so a missing table is an error
// here.
void autcis::find_last(const Series& series, const db::Row* settings) {
    const std::string field = text::trim(this->*series.last_field);
    if (lhladajmax || field.empty()) return find_highest(series);
    if (settings == nullptr) fail(Errc::unknown_alias, "No table is selected to read {} from", field);
    this->*series.last = text::trim_right(settings->text(field));
}

void autcis::store_last_numbers(db::Cursor& settings) {
    db::Values last_numbers;
    if (dokautcis) last_numbers.set("dokpdoklad", cndokcislo);
    if (ineautcis) last_numbers.set("inepdoklad", cninecislo);
    if (!last_numbers.empty()) settings.set(last_numbers);
    settings.commit(db::Conflicts::override);
}

void autcis::complain(std::string text) {
    if (postponed_ != nullptr) return postponed_->push_back(std::move(text));
    runtime_.dialogs.message(text);
}

}  // namespace virmo::accounting
