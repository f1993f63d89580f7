// What a report prints: its data cursor and its variables.

#include <algorithm>

#include "frame/opendbf.h"
#include "frame/startapp.h"
#include "platform/db/select.h"
#include "printing/application_type.h"
#include "printing/host_form.h"
#include "printing/otlac.h"

namespace virmo::printing {
namespace {

/// The codes of the list's column `typdat`.
enum class Recipe { own_data = 1, source_query, stored_query, data_routine };

constexpr std::string_view labels_alias = "_tllabels";

// A blank body gives an empty text, so the results can be put into a statement without further
// tests: "rok = 2018" gives "WHERE rok = 2018".
std::string clause(std::string_view keyword, const std::string& body) {
    return text::is_blank(body) ? "" : fmt::format("{} {}", keyword, body);
}

// An extension that is not one of stored code marks a path to an object's method:
// `thisform.priprav` is a method, while `udaje.prg` and plain `udaje` are programs.
bool is_method_name(std::string_view name) {
    const std::string extension = text::upper(host::path::extension(name));
    const std::array stored_code{"PRG", "FXP", "QPR", "QPX"};
    return !extension.empty() && std::ranges::count(stored_code, extension) == 0;
}

/// Reading a view anew would drop the changes that wait in it.
bool wants_refresh(const db::Cursor& source) {
    return source.kind() == db::CursorKind::view && !source.has_changes() &&
           !source.alias().starts_with("pokladna") && !source.alias().starts_with("hdhim");
}

// A semicolon at the end of a line continues the statement on the next one, so it is dropped
// before the lines are joined.
std::string on_one_line(std::string_view statement) {
    std::vector<std::string> lines = text::lines(statement);
    for (std::string& line : lines) {
        line = text::trim(line);
        if (line.ends_with(';')) line.pop_back();
    }
    return text::join(lines, " ");
}

// For text, the first and the last character are cut off. The lower bound of 2 makes a lone quote
// an empty text instead of a length below zero. What is neither quoted nor .T. or .F. is read as a
// number.
Value variable_value(std::string_view written) {
    if (written.starts_with('\'') || written.starts_with('"')) {
        return text::mid(written, 1, std::max<std::size_t>(text::length(written), 2) - 2);
    }
    if (text::starts_ignoring_case(written, ".T.")) return true;
    if (text::starts_ignoring_case(written, ".F.")) return false;
    return Decimal::leading(written);
}

}  // namespace

void otlac::pripravdata() {
    take_clauses();
    // Cleared first, so that the early returns below do not leave the flags of an earlier report.
    lciok = ldataok = false;
    const db::Cursor* selected = session().current();
    // Noted before anything else can select another cursor; query_source falls back on this alias.
    cpovalias = selected != nullptr ? selected->alias() : "";
    npovzaznam = selected != nullptr ? selected->record() : 0;

    if (lcitlac) {
        overreport();
    } else {
        lciok = list() != nullptr;
        lvytvorprostredie = true;
    }
    if (!lciok) return;
    if (!lvytvorprostredie) return use_own_data();

    const db::Row entry = list()->row();
    ctlalias = entry.trimmed("cielalias");
    vytvorobjektprem();
    // After a failed recipe, a cursor of that name would be an earlier report's.
    const bool built = !ltvordata || run_recipe(entry);
    // The alias is empty when the report prints its own data, because use_own_data clears it.
    // There is then no cursor to close later or to check.
    if (ctlalias.empty()) return;
    list_data_cursor();
    if (built) accept_data_cursor();
}

void otlac::take_clauses() {
    // The WHERE clause is made from the active form's own filter, while `pfilter` is taken over
    // separately and serves the FOR clause of own data. The ordering clause must come after
    // `porder` has been taken.
    whereclause = lzakazwhere ? "" : clause("WHERE", text_property(runtime_.active_form(), "pfilter"));
    take_from_form("pfilter", pfilter);
    take_from_form("porder", porder);
    orderbyclause = clause("ORDER BY", porder);
}

void otlac::use_own_data() {
    // Without a target alias printed_rows falls back on the selected table, and the filter has to
    // work as a FOR condition because no query has applied it.
    ctlalias.clear();
    forclause = clause("FOR", pfilter);
    ldataok = true;
}

bool otlac::run_recipe(const db::Row& entry) {
    // Labels are always built by a source query, whatever `typdat` says.
    const auto recipe = llabels ? Recipe::source_query : static_cast<Recipe>(entry.integer("typdat"));
    // The three recipes that build a cursor need a name for it. A code outside 1 to 4 passes both
    // this test and the switch, builds nothing and returns true.
    if (recipe > Recipe::own_data && recipe <= Recipe::data_routine && ctlalias.empty()) {
        runtime_.dialogs.message("Nemáte zadaný cieľový ALIAS !", host::box::error);
        return false;
    }

    switch (recipe) {
        case Recipe::own_data: use_own_data(); break;
        case Recipe::source_query: return query_source(entry);
        case Recipe::stored_query: return run_stored_query(entry);
        case Recipe::data_routine:
            // These arguments reach only a program; a method gets the WHERE clause and the
            // browser's alias in each application.
            run_data_routine(entry, is_payroll(runtime_) ? std::vector<Value>{pfilter, porder, ncisloreportu,
                                                                              entry.value("cislo")}
                                                         : std::vector<Value>{whereclause, cpovaliasbrowser});
    }
    return true;
}

bool otlac::query_source(const db::Row& entry) {
    // The routine runs before the source is looked up, so a cursor that it opens or fills can be
    // that source.
    run_data_routine(entry, is_payroll(runtime_) ? std::vector<Value>{ncisloreportu, entry.value("cislo")}
                                                 : std::vector<Value>{});

    const std::string named = entry.has("zdrojalias") ? entry.trimmed("zdrojalias") : cpovalias;
    const db::Cursor* source = open_source(llabels ? std::string(labels_alias) : named);
    if (source == nullptr) return false;
    // Plain labels are copied row by row without the WHERE and ORDER BY clauses; labels with
    // `lqrrand` set go through the query like other data.
    llabels && !lqrrand ? repeat_labels(*source) : select_rows_of(*source);
    return true;
}

db::Cursor* otlac::open_source(const std::string& alias) {
    db::Cursor* source = session().find(alias);
    if (source == nullptr) {
        return frame::opendbf(runtime_, alias,
                              {.database = frame::oapp_or_defaults(runtime_).lsql ? "" : cdbc});
    }
    if (wants_refresh(*source)) source->requery();
    return source;
}

void otlac::select_rows_of(const db::Cursor& source) {
    const std::string statement =
        fmt::format("SELECT * FROM {} {} {}", source.alias(), whereclause, orderbyclause);
    session().adopt(ctlalias, db::query(session(), statement));
}

void otlac::repeat_labels(const db::Cursor& labels) {
    std::unique_ptr<db::Cursor> copies = session().make_cursor(labels.schema().fields());
    labels.scan({}, [&](const db::Row& label) {
        // Copies of one label follow each other: rows A and B with `nlabelsdruh` 3 give A, A, A,
        // B, B, B. With 0 the cursor is empty, which accept_data_cursor reports as no data.
        for (int copy = 0; copy < nlabelsdruh; ++copy) copies->append_from(label);
        return true;
    });
    session().adopt(ctlalias, std::move(copies));
}

bool otlac::run_stored_query(const db::Row& entry) {
    const std::string stored = entry.text("programsql");
    if (text::is_blank(stored)) {
        runtime_.dialogs.message("Nemáte zapisany kod SQL !", host::box::error);
        return false;
    }

    // With a source alias the stored text is run as program code that opens this source, and the
    // rows are then selected from it. Without one the text is itself the SELECT.
    if (const std::string alias = entry.trimmed("zdrojalias"); !alias.empty()) {
        runprikaz();
        const db::Cursor* source = session().find(alias);
        return source == nullptr || attempt([&] { select_rows_of(*source); });
    }

    std::string statement = on_one_line(stored);
    // A clause is added only if its word occurs nowhere in the stored text. "SELECT * FROM mzdy"
    // with no further words gets the filter, the ordering and the target cursor, in that order.
    if (!text::contains_ignoring_case(stored, "WHERE")) statement += ' ' + whereclause;
    if (!text::contains_ignoring_case(stored, "ORDER")) statement += ' ' + orderbyclause;
    if (!text::contains_ignoring_case(stored, "INTO")) statement += " INTO CURSOR " + ctlalias;
    return attempt([&] { db::run_select(session(), statement); });
}

void otlac::runprikaz() {
    const host::Notice notice(runtime_.dialogs, "Príprava údajov...");
    runtime_.execute(session()[reports].trimmed("programsql"));
}

void otlac::run_data_routine(const db::Row& entry, const std::vector<Value>& program_arguments) {
    const std::string name = entry.trimmed("programfox");
    if (is_method_name(name)) {
        data_method(name)(std::vector<Value>{whereclause, cpovaliasbrowser});
    } else if (!name.empty()) {
        runtime_.run_program(name, program_arguments);
    }
}

/// The path begins with the holding form ("thisform" or "this.parent"), one of its members, or a variable.
const Routine& otlac::data_method(const std::string& path) const {
    std::string way = text::lower(path);
    // Both spellings mean the holding form, so one is rewritten to the other and the rest handles
    // a single case.
    if (way.starts_with("this.parent.")) way.replace(0, std::string_view("this.parent").size(), "thisform");
    const std::vector<std::string> names = text::split(way, ".");

    const Object* owner = holder_;
    if (names.front() != "thisform") {
        // A member of the holding form takes precedence over a program variable with the same
        // name.
        owner = holder_ != nullptr ? holder_->member(names.front()) : nullptr;
        if (owner == nullptr) owner = runtime_.variables.object(names.front());
    }
    // The names between the first and the last are members to walk through: `thisform.panel.napln`
    // looks up `panel` and then its method `napln`. An owner that is not found ends the walk and
    // leads to the error below.
    for (std::size_t i = 1; owner != nullptr && i + 1 < names.size(); ++i) owner = owner->member(names[i]);

    const Routine* method = owner != nullptr ? owner->method(names.back()) : nullptr;
    if (method == nullptr) fail(Errc::unknown_name, "Method {} is not found", path);
    return *method;
}

void otlac::list_data_cursor() {
    std::vector<std::string> listed = text::list_items(ccursorzavri);
    const auto is_it = [&](const std::string& alias) { return text::equal_ignoring_case(alias, ctlalias); };
    // Added once, without regard to case, so repeated runs do not lengthen the list.
    if (std::ranges::none_of(listed, is_it)) listed.push_back(ctlalias);
    ccursorzavri = text::join(listed, ",");
}

void otlac::accept_data_cursor() {
    if (session().find(ctlalias) == nullptr) return;
    forclause.clear();
    // Going to the first row also tells whether there is one; an empty cursor clears both flags.
    // The FOR condition was dropped just before, so the built cursor is printed whole.
    lciok = ldataok = session().select(ctlalias).top();
    if (!ldataok) {
        runtime_.dialogs.message("Tlačová zostava neobsahuje žiadne údaje...", host::box::information,
                                 "Tlač dokumentu");
    }
}

void otlac::vytvorobjektprem() {
    // Numbers outside 1 to 4 use the first column: 3 gives `prem3`, 7 gives `prem1`.
    const std::string column =
        fmt::format("prem{}", ncisloreportu >= 1 && ncisloreportu <= 4 ? ncisloreportu : 1);
    // A new object for each report, so no variable of the previous one remains in `rvar`.
    const auto rvar = std::make_shared<Object>();
    for (const std::string& written : text::lines(session()[reports].text(column))) {
        const std::string_view line = text::trim_view(written);
        // The first equals sign divides the line, so a text value may contain others: nazov='a=b'
        // gives a=b. A line without a sign, or without a valid name before it, is skipped.
        const std::size_t sign = line.find('=');
        if (sign != std::string_view::npos && text::is_identifier(line.substr(0, sign))) {
            rvar->add_property(line.substr(0, sign), variable_value(line.substr(sign + 1)));
        }
    }
    runtime_.variables.set_object("rvar", rvar);
}

db::Cursor& otlac::printed_rows() const {
    if (session().find(ctlalias) != nullptr) return session().select(ctlalias);
    if (session().current() == nullptr)
        fail(Errc::unknown_alias, "No table is open for the report {}", creport);
    return *session().current();
}

std::string otlac::condition() const {
    const std::string_view written = text::trim_view(forclause);
    // The keyword is taken off again for callers that need the bare expression: "FOR rok = 2018"
    // gives "rok = 2018".
    return std::string(text::starts_ignoring_case(written, "FOR ") ? written.substr(4) : written);
}

}  // namespace virmo::printing
