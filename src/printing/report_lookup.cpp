// Which definition runs. A "found" definition is a path, the file name of an installed one, or empty for one
// that the reports application holds.

#include "frame/directories.h"
#include "frame/startapp.h"
#include "platform/host/unique_name.h"
#include "platform/report/definition_file.h"
#include "printing/host_form.h"
#include "printing/otlac.h"
#include "printing/report_files.h"
#include "printing/reports_application.h"

namespace virmo::printing {

namespace path = host::path;

// `lciok` is cleared first, so the early return without a list leaves the operation blocked. The
// old copy is removed before a new one is made, because `make_temporary_copy` overwrites the only
// record of its path. With `lenkomplet` the list is skipped, and `creport` and `cextrepo` are used
// as they stand.
void otlac::overreport(bool lenkomplet) {
    lciok = false;
    remove_temporary_copy();

    if (!lenkomplet) {
        db::Cursor* entries = open_list(text_property(runtime_.active_form(), "crepodaba"));
        if (entries == nullptr) return;
        if (!position_list(*entries)) return use_own_report();
    }

    std::optional<std::string> found = find_language_version();
    if (!found) found = find_base_version();
    use_definition(found, cextrepo);
    lvytvorprostredie = true;
}

// An open list is replaced only when its path does not contain the table that the form names. If
// no list is open after that, the default is tried: the first four characters of `cdabaini` plus
// REPO, so ABCD2 gives ABCDREPO.
db::Cursor* otlac::open_list(std::string_view table) {
    const auto open = [&](std::string_view name) {
        attempt([&] { session().open(name, db::Sharing::shared, reports); });
    };
    table = text::trim_view(table);
    if (!table.empty() && (list() == nullptr || !text::contains_ignoring_case(list()->path(), table))) {
        session().close(reports);
        open(table);
    }
    if (list() == nullptr) open(text::left(runtime_.variables.text("cdabaini"), 4) + "REPO");
    return list();
}

bool otlac::position_list(db::Cursor& list) {
    const auto names_it = [&, column = name_column()](const db::Row& entry) {
        return text::starts_ignoring_case(entry.trimmed(column), text::trim_view(creport));
    };
    // The current entry is tested before a search, so a list already standing on a match stays
    // there. The match is by prefix: with `creport` INV, an entry INVOICE fits too.
    if (!names_it(list) && !list.find(db::where(names_it))) return false;

    cextrepo = kind_of(list.text("reporttype"));
    if (list.has("rpbh9")) lrpbh9 = list.flag("rpbh9");
    cpopisrepo = list.trimmed("text");
    return true;
}

// Runs when the list has no matching entry. The form's own data remain the source, so the filter
// becomes a FOR clause, and the definition is searched as an FRX, without language versions or
// modified copies.
void otlac::use_own_report() {
    if (session().find(text::trim(calias)) != nullptr) session().select(text::trim(calias));
    forclause = text::is_blank(pfilter) ? "" : "FOR " + pfilter;
    creport = text_property(holder_, "creport", creport);

    use_definition(find_installed(creport, report_kind), report_kind);
    lvytvorprostredie = false;
}

std::optional<std::string> otlac::find_language_version() {
    if (cregion.empty() || cregion.starts_with("SK")) return {};

    creport_cj = creport + '_' + text::lower(cregion);
    const std::string file = file_name(creport_cj, cextrepo);
    overmodif(file);

    std::optional<std::string> found;
    // This machine's copy goes before a modified one, and that before an installed one.
    if (lexisthwrepo) {
        found = path::join(frame::oapp_or_defaults(runtime_).cdirhwprofil, file);
    } else if (lexistmodifrepo) {
        found = path::join(modified_folder(), file);
    } else {
        found = find_installed(creport_cj, cextrepo);
        // The application copies by `creport`, so the language version's name has to be in it;
        // otherwise the base version would be copied.
        if (found && ltlactmpreport) creport = creport_cj;
    }
    lpreklad = !found;
    return found;
}

/// A machine's own copy serves language versions only.
std::optional<std::string> otlac::find_base_version() {
    const std::string file = file_name(creport, cextrepo);
    overmodif(file);
    return lexistmodifrepo ? path::join(modified_folder(), file) : find_installed(creport, cextrepo);
}

std::optional<std::string> otlac::find_installed(const std::string& name, std::string_view extension) {
    if (!path::is_bare_name(name)) return {};
    if (ltlactmpreport) {
        // An empty path still counts as found: it tells `make_temporary_copy` to fetch the
        // definition from the application. An answer other than true counts as not held.
        if (run_reports_application(runtime_, crepoapp, {name, true}) == Value(true)) return "";
    } else if (const std::string file = file_name(name, extension); runtime_.files.find(file)) {
        return file;
    }
    return {};
}

// Both flags describe just the name passed last, so a caller must read them before the next call.
void otlac::overmodif(std::string_view ktoryreport) {
    const auto lies_in = [&, file = text::trim(ktoryreport)](const std::string& folder) {
        return !folder.empty() && path::is_bare_name(file) &&
               runtime_.files.is_file(path::join(folder, file));
    };
    lexisthwrepo = lies_in(frame::oapp_or_defaults(runtime_).cdirhwprofil);
    lexistmodifrepo = lies_in(modified_folder());
}

void otlac::use_definition(const std::optional<std::string>& found, std::string_view extension) {
    if (found && ltlactmpreport) make_temporary_copy(*found, extension);
    // The application picks the extension by itself, so its copy may not lie under the expected
    // path, and the file is checked. On failure `cskreport` keeps its earlier value, so `lciok`
    // must be tested before it is used.
    lciok = found && (!ltlactmpreport || runtime_.files.is_file(ctmpreport));
    if (lciok) {
        cskreport = ltlactmpreport ? ctmpreport : *found;
    } else {
        runtime_.dialogs.show(missing_report(file_name(creport, extension)));
    }
}

void otlac::make_temporary_copy(const std::string& source, std::string_view extension) {
    const std::string name = host::unique_name();
    // The paths are stored before anything is written, so a copy that fails halfway can still be
    // removed.
    ctmpreport = temporary_path(runtime_, file_name(name, extension));
    ctmprepofrt = report::memo_path(ctmpreport);
    if (source.empty()) {
        run_reports_application(runtime_, crepoapp, {creport, name});
    } else {
        report::copy_definition(session(), source, ctmpreport);
    }
}

void otlac::remove_temporary_copy() {
    if (!ctmpreport.empty()) attempt([&] { report::remove_definition(runtime_.files, ctmpreport); });
    ctmpreport.clear();
    ctmprepofrt.clear();
}

std::string otlac::modified_folder() const {
    return frame::in_installation(runtime_, cadrmodirepo);
}

host::Message otlac::missing_report(const std::string& file) const {
    if (runtime_.variables.text("e_jazyk").starts_with("EN")) {
        return {fmt::format("Report file '{}' doesn't exist !", file), host::box::warning, "Print report"};
    }
    return {fmt::format("Neexistuje výstupná zostava '{}'", file), host::box::warning, "Upozornenie"};
}

}  // namespace virmo::printing
