// Changes to the rows of a definition file: printer settings, margins and the language of its labels.

#include "platform/expr/literal.h"
#include "printing/otlac.h"
#include "printing/print_room.h"

namespace virmo::printing {
namespace {

using report::PrinterSettings;

// Each function here opens or expects the definition under this one name, and change_objects uses
// it to recognise a definition that the caller already holds open.
constexpr std::string_view alias = "oreport";
/// In the header's USER: the printer settings were stored. Any other text there is the unshifted left
/// position.
constexpr std::string_view settings_mark = "pd_ok";
constexpr int label = static_cast<int>(report::Item::Kind::label);
constexpr int field = static_cast<int>(report::Item::Kind::field);
// Compared with regard to case, at the very start of a trimmed expression. frxln writes this
// prefix and frxunln strips it.
constexpr std::string_view call_of_ln = "ln(";
/// What a label gains for its translation.
constexpr int extra_width = 300;

using Change = std::function<void(db::Cursor&)>;

// The definition is closed also when `change` throws. On the normal path the guard is dismissed
// first, so that an error of the closing itself reaches the caller as an ordinary exception.
void change_and_close(db::Session& session, const Change& change) {
    Finally after_failure([&] { session.close(alias); });
    change(session[alias]);
    after_failure.dismiss();
    session.close(alias);
}

/// `change` finds the definition on its header.
void change_shared(db::Session& session, const std::string& path, const Change& change) {
    const db::AreaGuard area(session);
    session.close(alias);
    session.open(path, db::Sharing::shared, alias);
    change_and_close(session, change);
}

/// Does nothing when the definition cannot be had.
void change_exclusively(db::Session& session, const std::string& path, const Change& change) {
    const db::AreaGuard area(session);
    session.close(alias);
    const auto open = [&] { session.open(path, db::Sharing::exclusive, alias); };
    // Only the opening is attempted. An error raised while changing the rows still goes to the
    // caller.
    if (!path.empty() && attempt(open)) change_and_close(session, change);
}

/// Changes all objects of a type or none, in the definition that the caller has open or else in that file.
void change_objects(db::Session& session, const std::string& path, int type, const Change& change) {
    const auto each = [&](db::Cursor& definition) {
        definition.update_all(db::where("objtype", type), change);
    };
    // The open definition has to be looked for first, because change_shared closes whatever stands
    // under that alias, the caller's included.
    session.find(alias) != nullptr ? each(session[alias]) : change_shared(session, path, each);
}

/// Memo files only grow, and these columns are written at every print.
void set_if_different(db::Cursor& row, const db::Values& values) {
    db::Values different;
    for (const auto& [column, value] : values) {
        if (row.value(column) != value) different.set(column, value);
    }
    if (!different.empty()) row.set(different);
}

// The current printer's settings replace the stored ones as a whole, except the orientation: if
// the printer names one, the value in the definition is kept. A printer with ORIENTATION=1 over a
// definition with ORIENTATION=0 is stored with 0. Without a current printer the header stays as it
// is.
void store_printer(runtime::Runtime& runtime, db::Cursor& header) {
    std::optional<PrinterSettings> settings = runtime.service<PrintRoom>().current();
    if (!settings) return;
    if (!settings->get("ORIENTATION").empty()) {
        settings->set("ORIENTATION", PrinterSettings(header.text("expr")).number("ORIENTATION"));
    }
    set_if_different(header,
                     {{"expr", settings->text()}, {"tag", ""}, {"tag2", ""}, {"user", settings_mark}});
}

void translate_labels(db::Cursor& definition,
                      const std::function<std::string(const std::string&)>& translate) {
    definition.update_all(db::where("objtype", label), [&](db::Cursor& row) {
        if (!text::is_blank(row.text("expr")))
            set_if_different(row, {{"expr", translate(row.trimmed("expr"))}});
    });
    // upravfrxtmp goes on to store_printer with the same cursor, which writes to the row it stands
    // on, so it has to be back on the header.
    definition.top();
}

/// A label's text, with its quotes, as an expression. Quotes inside it must not end the text.
std::string as_argument(const std::string& quoted) {
    // A text that parses as a literal is returned unchanged. Otherwise the outer quotes are taken
    // off and the rest is quoted anew: "19" rack" becomes a literal for 19" rack. A lone quote is
    // treated as text, since it has no inside to cut out.
    std::string line = text::join(text::lines(quoted), "");
    if (expr::parse_literal(line)) return line;
    const bool has_quotes = line.size() > 1 && line.starts_with('"') && line.ends_with('"');
    return expr::literal(has_quotes ? line.substr(1, line.size() - 2) : line);
}

// Nothing means that the header was never shifted, so HPOS itself is the original position.
std::optional<Decimal> stored_position(const db::Row& header) {
    const std::string user = header.trimmed("user");
    if (user.empty() || user == settings_mark) return {};
    return Decimal::leading(user);
}

}  // namespace

void otlac::upravfrx() {
    change_exclusively(session(), cskreport, [&](db::Cursor& header) { store_printer(runtime_, header); });
}

void otlac::upravfrxtmp() {
    // The lookup gets the bare, trimmed text and the answer is quoted again, unlike in
    // frxtranslate, where `ln` gets the quoted text and its answer is stored as it comes.
    const auto translated = [&](const std::string& quoted) {
        const std::string bare = text::trim(text::replace_all(quoted, "\"", ""));
        return '"' + text::trim(runtime_.run_program("ln", {bare}).text()) + '"';
    };
    change_exclusively(session(), ctmpreport, [&](db::Cursor& definition) {
        if (needs_translation()) translate_labels(definition, translated);
        store_printer(runtime_, definition);
    });
}

// The printer's lines are put after the definition's own, so they win for names that both have,
// the orientation included, while names found only in the definition survive.
void otlac::printerzapdefa() {
    const std::optional<PrinterSettings> current = runtime_.service<PrintRoom>().current();
    if (!current) return;
    change_exclusively(session(), cskreport, [&](db::Cursor& header) {
        // Of two lines with one name the later counts.
        const PrinterSettings merged(header.text("expr") + "\r\n" + current->text());
        set_if_different(header, {{"expr", merged.text()}, {"user", settings_mark}});
    });
}

// The opposite direction of printerzapdefa: the definition's settings become the program's current
// printer. Unlike switch_to, this does not check that such a printer exists.
void otlac::printerzapvyb() {
    change_exclusively(session(), cskreport, [&](db::Cursor& header) {
        runtime_.service<PrintRoom>().set_current(PrinterSettings(header.text("expr")));
        set_if_different(header, {{"user", settings_mark}});
    });
}

// Splits HPOS into the original position and the shift, which hposuprav and hposreset write back.
// USER "500" with HPOS 800 gives 500 and 300; an empty USER or the mark gives 800 and 0.
void otlac::hposzistiorig() {
    change_shared(session(), cskreport, [&](const db::Cursor& header) {
        norigoffset = stored_position(header).value_or(header.number("hpos"));
        nposunoffset = header.number("hpos") - norigoffset;
        if (lpovposunvert) nposunvert = Decimal::leading(header.text("supexpr"));
    });
}

void otlac::hposuprav() {
    change_shared(session(), cskreport, [&](db::Cursor& header) {
        db::Values values{{"hpos", norigoffset + nposunoffset}};
        // The original position is stored only once, so repeated shifts do not add up: from 800, a
        // shift of 200 gives HPOS 1000, and a later one of 50 gives 850.
        if (!stored_position(header)) values.set("user", std::to_string(norigoffset.rounded(0).to_integer()));
        header.set(values);
    });
}

void otlac::hposreset() {
    change_shared(session(), cskreport, [&](db::Cursor& header) {
        header.set({{"user", ""}, {"hpos", norigoffset}});
    });
}

void otlac::vposuprav() {
    change_shared(session(), cskreport, [&](db::Cursor& definition) {
        // Must be read before update_all moves through the rows; it is how the header is told from
        // the others there.
        const db::RecordNumber header = definition.record();
        const Decimal shift = nposunvert.rounded(0);
        // Only the change against the stored shift is applied. With 100 stored and 150 wanted each
        // field moves by 50, and a second run moves nothing.
        const Decimal difference = shift - Decimal::leading(definition.text("supexpr"));
        // In one write, so that the stored shift is always the one that the fields have.
        definition.update_all({}, [&](db::Cursor& row) {
            if (row.record() == header) row.set("supexpr", fmt::format("{:>8}", shift.to_integer()));
            if (row.integer("objtype") == field) row.set("vpos", row.number("vpos") + difference);
        });
    });
}

void otlac::frxln() {
    change_objects(session(), cskreport, label, [](db::Cursor& row) {
        const std::string written = row.trimmed("expr");
        if (text::length(written) <= 1) return;
        db::Values values{{"objtype", field}};
        // A label that is already a call only becomes a field. Otherwise "Meno" turns into
        // ln("Meno") and a width of 1000 into 1300.
        if (!written.starts_with(call_of_ln)) {
            values.set("expr", fmt::format("{}{})", call_of_ln, as_argument(written)));
            values.set("width", row.number("width") + extra_width);
        }
        row.set(values);
    });
}

void otlac::frxunln() {
    change_objects(session(), cskreport, field, [](db::Cursor& row) {
        const std::string written = row.trimmed("expr");
        if (!written.starts_with(call_of_ln) || !written.ends_with(')')) return;
        const std::string argument =
            written.substr(call_of_ln.size(), written.size() - call_of_ln.size() - 1);
        db::Values values{{"expr", argument}};
        // Only a quoted text can be a label again, and it loses the extra width. An argument such
        // as a column name stays a field, just without the call.
        if (argument.starts_with('"'))
            values.set("objtype", label).set("width", row.number("width") - extra_width);
        row.set(values);
    });
}

// Expects the definition to be open under `oreport` already, and closes it.
void otlac::frxtranslate(std::string_view probl) {
    change_and_close(session(), [&](db::Cursor& definition) {
        translate_labels(definition, [&](const std::string& quoted) {
            return runtime_.run_program("ln", {quoted}).text();
        });
    });
    session().select_none();
    if (session().find(probl) != nullptr) session().select(probl);
}

}  // namespace virmo::printing
