// Where a prepared report goes: a printer, a preview, an export form or a browse.

#include <algorithm>

#include "frame/helpers.h"
#include "platform/host/unique_name.h"
#include "platform/report/definition_file.h"
#include "platform/report/file_outputs.h"
#include "printing/listeners.h"
#include "printing/otlac.h"
#include "printing/print_room.h"
#include "printing/report_files.h"
#include "printing/text_mode.h"

namespace virmo::printing {
namespace {

constexpr int spooler_error = 1957;
/// The folder on drive C of a remote desktop's client.
constexpr std::string_view client_xps_folder = "\\\\tsclient\\c\\xpsprint";

/// These reports are set up for one printer and its special paper.
bool keeps_its_printer(std::string_view report) {
    const std::array names{"D_FABATCH", "D_POSTSPR", "H_QRMIEST", "E_QRCODE", "H_QRKARTA"};
    // A name counts wherever it occurs in the report's name and in any letter case, so
    // `my_e_qrcode_2` matches too.
    return std::ranges::any_of(names,
                               [&](const char* name) { return text::contains_ignoring_case(report, name); });
}

}  // namespace

// Each branch settles `lciok`: with `lgraf` the earlier preparation is accepted as it is, a direct
// definition skips the list, and otherwise `aktivujreport` does the work. The date style changes
// only when the operation may go on.
void otlac::print_before(const Name& lcmreport) {
    lcitlac = true;
    if (lgraf) {
        lciok = true;
    } else if (ldirect) {
        creport = text::trim(lcmreport.value_or(creport));
        overreport(true);
    } else {
        aktivujreport(lcmreport);
    }
    if (!lciok) return;

    const std::string region = runtime_.variables.text("e_region");
    if (region.starts_with("HU")) runtime_.formats.date_style = DateStyle::ansi;
    if (region.starts_with("FR")) runtime_.formats.date_style = DateStyle::british;
}

// Runs after a failed preparation too. The data cursor is closed before the host's cursor is
// selected again, so the selection ends on the host's data; a host cursor that is gone is skipped.
// With `ldirect` no cursor is closed.
void otlac::print_after() {
    runtime_.formats.date_style = DateStyle::german;
    remove_temporary_copy();
    if (!ldirect) session().close(ctlalias);
    if (session().find(cpovalias) != nullptr) session().select(cpovalias).go_or_top(npovzaznam);
}

// The guard is set before `print_before`, so an error in the preparation or in the step still
// cleans up. After success it is dismissed and `print_after` runs as a plain call, outside a
// destructor, where its own errors can reach the caller. The step runs even when `lciok` is false
// and has to test it itself.
void otlac::with_report(const Name& mreport, const std::function<void()>& step) {
    Finally after_failure([this] { print_after(); });
    print_before(mreport);
    step();
    after_failure.dismiss();
    print_after();
}

void otlac::tlac(const Name& mreport) {
    with_report(mreport, [&] {
        decide_printer();
        const auto placeholder = lrpbh9 ? nullptr : runtime_.service<PrintRoom>().windows->placeholder(10);
        if (lciok) print_prepared();
    });
}

void otlac::decide_printer() {
    const expr::Variables& variables = runtime_.variables;
    // `e_potaz` has precedence; without it the dialog needs both `lciprompt` and `e_protaz`. The
    // result is stored, so the next print starts from it.
    lciprompt = variables.flag("e_potaz", lciprompt && variables.flag("e_protaz", true));

    cxpsdir = client_xps_folder;
    lprinttoxps = text::contains(variables.text("e_prdefa"), "XPS");
    if (lprinttoxps) {
        attempt([&] { runtime_.files.make_directory(cxpsdir); });
        lciprompt = false;
    }
    if (!lciprompt) cwinprintername = text::trim(variables.text("e_prdefa", cwinprintername));
    lzakazuprfrx = keeps_its_printer(creport);
}

void otlac::print_prepared() {
    PrintRoom& room = runtime_.service<PrintRoom>();
    // `switch_to` is reached only when no dialog is wanted and a printer is named; if it fails,
    // the dialog opens after all.
    const bool ask = lciprompt || cwinprintername.empty() || !room.switch_to(cwinprintername);
    if (ltlacdos) {
        // The text goes past the driver to the current printer, which the dialog chooses.
        if (ask) {
            const auto chosen =
                room.windows->choose_printer(room.current().value_or(report::PrinterSettings()));
            if (!chosen) return;
            room.set_current(*chosen);
        }
        return tlacasciidos();
    }

    // The adjustments come before the listener reads `cskreport`, because the run works from the
    // definition as it was read.
    if (ltlactmpreport) {
        upravfrxtmp();
    } else if (!lrpbh9 && !lzakazuprfrx) {
        upravfrx();
    }

    const auto listener =
        lrpbh9 ? std::make_unique<vmreport>(runtime_) : std::make_unique<reportlistener>(runtime_);
    const report::Definition definition = listener->read(cskreport);
    db::Cursor& rows = printed_rows();
    // Labels and reports under `vmreport` go to a printer job even when an XPS printer is chosen.
    const bool to_xps = lprinttoxps && !lrpbh9 && !report::is_label_file(cskreport);
    const std::unique_ptr<report::Output> output =
        to_xps ? report::xps_output(runtime_.files, host::path::join(cxpsdir, host::unique_name() + ".xps"))
               : start_job(definition.printer, ask);
    if (output) listener->run(definition, rows, condition(), *output);
}

/// The job starts from a definition's stored settings. It goes to the current printer under the listener, and
/// when they name none that this machine has.
std::unique_ptr<report::Output> otlac::start_job(report::PrinterSettings settings, bool ask) {
    const PrintRoom& room = runtime_.service<PrintRoom>();
    if (lrpbh9 || settings.device().empty() || !room.printers->settings_of(settings.device())) {
        settings.set("DEVICE", room.current().value_or(report::PrinterSettings()).device());
    }
    // At least one copy is requested: `ncopies` 0 gives 1, and 3 stays 3. This happens before the
    // dialog opens, so the dialog starts from these settings and its answer has the last word. A
    // cancelled dialog gives no job, and `print_prepared` then runs nothing.
    if (lzmcopies) settings.set("COPIES", std::max(ncopies.get(), 1));

    const std::optional<report::PrinterSettings> chosen =
        ask ? room.windows->choose_printer(settings) : settings;
    return chosen ? room.printers->start_job(*chosen, cpopisrepo.empty() ? creport : cpopisrepo) : nullptr;
}

// The flag outlives this call, so the next print starts with the dialog wanted, though
// `decide_printer` may still turn it off.
void otlac::chybaprint(const Error& error) {
    if (error.number() != spooler_error) lciprompt = true;
}

void otlac::tlpreview(const Name& mreport) {
    with_report(mreport, [&] {
        ReportWindows& windows = *runtime_.service<PrintRoom>().windows;
        const auto placeholder = lrpbh9 ? nullptr : windows.placeholder(5);
        if (!lciok) return;

        const runtime::Form* active = runtime_.active_form();
        if (active != nullptr && windows.is_top_level(*active)) runtime_.open_form("e_previw");
        // The holder form is looked up by name at the end, so one that has already gone is
        // skipped. The guard closes it after an error too.
        const Finally close_holder([&] {
            if (auto* holder = runtime_.variables.object<runtime::Form>("e_previw")) holder->request_close();
        });

        if (ltlactmpreport) upravfrxtmp();
        lrpbh9 ? preview_with_listener() : preview_plainly();
    });
}

void otlac::preview_with_listener() {
    ReportWindows& windows = *runtime_.service<PrintRoom>().windows;
    const ReportWindows::Extent main = windows.main_window_size();
    const db::Values placement{
        {"prwtop", 0},    {"prwleft", 0}, {"prwheight", main.height}, {"prwwidth", main.width},
        {"prwcanvas", 1}, {"prwzoom", 5}};
    // The globals must be written before `preview_area` reads them back: a main window 900 high
    // gives an area 900 high, and a height of 0 gives no area.
    for (const auto& [name, value] : placement) runtime_.variables.set(name, value);

    vmreport listener(runtime_);
    const auto preview =
        windows.preview(fmt::format("Náhľad [{}]", text::lower(cpopisrepo)), {}, preview_area());
    listener.run(listener.read(cskreport), printed_rows(), condition(), *preview);
}

/// The preview covers the main window, as the globals that a host may change say; nothing without one.
std::optional<ReportWindows::Area> otlac::preview_area() const {
    const expr::Variables& variables = runtime_.variables;
    const auto pixels = [&](std::string_view name) {
        return static_cast<int>(variables.number(name).rounded(0).to_integer());
    };
    if (pixels("prwheight") <= 0) return {};
    return ReportWindows::Area{pixels("prwleft"), pixels("prwtop"), pixels("prwwidth"), pixels("prwheight")};
}

void otlac::preview_plainly() {
    // The labels of a temporary copy are translated already.
    if (needs_translation() && !ltlactmpreport) frxln();

    reportlistener listener(runtime_);
    const report::Definition definition = listener.read(cskreport);
    // The callback holds `definition` by reference. Declared before `preview`, the definition is
    // destroyed after it and stays valid for as long as the preview can start a job.
    const auto preview = runtime_.service<PrintRoom>().windows->preview(
        "Náhľad", [&] { return start_job(definition.printer, true); });
    listener.run(definition, printed_rows(), condition(), *preview);
}

void otlac::tlacasciidos() {
    if (ltldosexform) return open_form_on_rows("e_dostlac", {creport});

    // A temporary copy has a generated name, so the text definition is then searched by the
    // report's own name.
    const std::optional<std::string> definition =
        find_text_definition(runtime_, ltlactmpreport ? file_name(creport, cextrepo) : cskreport);
    if (!definition) return;
    take_from_form("calias", calias);
    db::Cursor& rows = text::is_blank(calias) ? printed_rows() : session().select(text::trim(calias));
    send_text(runtime_, render_text(runtime_, *definition, rows, condition()));
}

// The form gets four arguments, or six when `cmail` is not blank. It opens inside `with_report`,
// so a temporary copy is removed only after `open_form` has returned.
void otlac::tlexport(const Name& mreport, const std::string& csubor, const std::string& cmail) {
    if (email_type.empty()) take_from_form("email_type", email_type);
    with_report(mreport, [&] {
        if (!lciok) return;
        std::vector<Value> arguments{text::trim(cskreport), csubor, cmail, cpopisrepo};
        if (!text::is_blank(cmail)) arguments.insert(arguments.end(), {"PDF", email_type});
        open_form_on_rows(cformexport, arguments);
    });
}

/// The form is not told the record condition, so the rows show only those that meet it while it is open.
void otlac::open_form_on_rows(std::string_view form, const std::vector<Value>& arguments) {
    db::Cursor& rows = printed_rows();
    const std::string filter = rows.filter();
    // The old filter is put back through the alias, even when the form fails. The parentheses
    // below keep an OR inside one condition: `a OR b` with `c` gives `(a OR b) AND (c)`.
    const Finally show_all([&, alias = rows.alias()] { session()[alias].set_filter(filter); });
    if (const std::string wanted = condition(); !wanted.empty()) {
        rows.set_filter(filter.empty() ? wanted : fmt::format("({}) AND ({})", filter, wanted));
    }
    runtime_.open_form(form, arguments);
}

/// Prepares the data for something other than a report, and selects them.
bool otlac::prepare_for(const std::string& failure, const std::string& caption) {
    pripravdata();
    if (!ldataok) {
        frame::vmmessagebox(runtime_, "Chyba vytvorenia dát, " + failure, host::box::error, caption);
        lciok = false;
    } else if (!ctlalias.empty()) {
        session().select(ctlalias);
    }
    return ldataok;
}

// Only a prepared cursor is exported; with the form's own data, where `ctlalias` is empty, no form
// opens. Meanwhile the holder's `calias`, if it is a text, names that cursor. The guard is set
// before the change, so the old value returns after an error too.
void otlac::exportexcel() {
    if (!prepare_for("údaje nebudú exportované...", "Export MS Excel") || ctlalias.empty()) return;

    const std::optional<Value> own_alias = holder_ != nullptr ? holder_->property("calias") : std::nullopt;
    const bool lends_alias = own_alias && own_alias->is_text();
    const Finally give_back([&] {
        if (lends_alias) holder_->set_property("calias", *own_alias);
    });
    if (lends_alias) holder_->set_property("calias", ctlalias);
    runtime_.open_form("e_expexcel", {"ALL"});
}

void otlac::prehlad() {
    if (prepare_for("prehľad nebude zobrazený...", "Prehľad údajov")) open_form_on_rows("e_prehlad", {});
}

// Only the data are prepared here. A later print with `lgraf` set takes them without a new lookup.
void otlac::graf() {
    prepare_for("graf nebude zobrazený...", "Graf");
}

}  // namespace virmo::printing
