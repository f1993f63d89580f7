// A user's modified copy of a report.

#include "frame/helpers.h"
#include "platform/host/unique_name.h"
#include "platform/report/definition_file.h"
#include "printing/otlac.h"
#include "printing/print_room.h"
#include "printing/report_files.h"

namespace virmo::printing {
namespace {

namespace box = host::box;
namespace path = host::path;

/// A definition in the same folder, whose name goes on with the suffix.
std::string beside(const std::string& definition, const std::string& suffix, std::string_view kind) {
    // The suffix goes between the stem and the extension, so a copy of `faktura` with "X" is named
    // `fakturaX`.
    return path::join(path::directory(definition), file_name(path::stem(definition) + suffix, kind));
}

/// Its usual name may be taken: by a colleague who edits the same report, or by another report's copy.
std::string working_copy_of(const host::Files& files, const std::string& modified) {
    const std::string usual = beside(modified, "X", report_kind);
    return files.is_file(usual) ? beside(modified, host::unique_name(), report_kind) : usual;
}

/// The modified copy is whole at every moment, so what goes to the trash is a duplicate of the old one. Where
/// the trash does not take it, the duplicate stays in the folder.
void replace(db::Session& session, const std::string& modified, const std::string& working) {
    // A definition may consist of two files, so the memo file is duplicated as well when there is
    // one. Until the new copy is in place, a failure removes the duplicate again; after that the
    // guard is dismissed and the duplicate goes to the trash. A failure there does not undo the
    // saving.
    const host::Files& files = session.storage.files;
    const std::string old = beside(modified, host::unique_name(), path::extension(modified));
    Finally forget_old([&] { report::remove_definition(files, old); });

    files.copy(modified, old);
    if (files.is_file(report::memo_path(modified)))
        files.copy(report::memo_path(modified), report::memo_path(old));
    report::copy_definition(session, working, modified);

    forget_old.dismiss();
    attempt([&] { report::trash_definition(files, old); });
}

}  // namespace

std::string otlac::report_file() const {
    return file_name(creport, kind_of(creporttype));
}

// Empty for a report given with a folder: such a report has no modified copy, and the callers test
// for that.
std::string otlac::modified_copy() const {
    return path::is_bare_name(creport) ? path::join(modified_folder(), report_file()) : "";
}

void otlac::modirepo(bool cimodif, bool lenorig) {
    // Runs on each way out, the early return and errors included.
    const Finally clean_up([this] {
        remove_temporary_copy();
        session().close(ctlalias);
    });
    if (!aktivujreport()) return;

    std::optional<std::string> source;
    if (const std::string modified = modified_copy(); !modified.empty()) {
        // Work goes on from an existing modified copy only if `cimodif` is set and the original is
        // not asked for. Otherwise the source is the report that the file search finds. With no
        // modified copy possible, `source` stays empty and the message about a missing report
        // follows.
        const bool goes_on = cimodif && !lenorig && runtime_.files.is_file(modified);
        source = goes_on ? modified : runtime_.files.find(report_file());
    }

    if (!source) {
        const host::Message missing = missing_report(report_file());
        frame::vmmessagebox(runtime_, missing.text, missing.flags, missing.caption);
    } else if (lenorig) {
        // The designer gets the original file itself here, with no working copy between.
        runtime_.service<PrintRoom>().windows->design(session(), *source);
    } else {
        edit_copy(*source);
    }
}

void otlac::edit_copy(const std::string& source) {
    const host::Files& files = runtime_.files;
    attempt([&] { files.make_directory(modified_folder()); });
    const std::string modified = modified_copy();
    const std::string working = working_copy_of(files, modified);
    // The working copy goes away however the editing ends, also when the person declines to
    // overwrite.
    const Finally discard([&] { report::remove_definition(files, working); });

    report::copy_definition(session(), source, working);
    runtime_.service<PrintRoom>().windows->design(session(), working);

    // The first copy is saved without a question, even if nothing was changed in the designer. An
    // existing one is overwritten only after a yes, and the preselected answer is no.
    if (!files.is_file(modified)) {
        report::copy_definition(session(), working, modified);
    } else if (runtime_.dialogs.confirm("Súbor s upravenou výstupnou zostavou existuje. Prepísať ho ?",
                                        box::question + box::yes_no + box::second_default, "Upozornenie")) {
        replace(session(), modified, working);
    }
}

void otlac::modizrus() {
    aktivujreport({}, true);
    const std::string question = fmt::format(
        "Nastavením na originál bude upravená zostava nenávratne zrušená !\r"
        "V prípade, že chcete upravené zostavy zachovať, doporučujeme zazálohovať\r"
        "adresár {}.\r\r"
        "Skutočne zrušiť upravenú zostavu ?",
        modified_folder());
    const bool sure = runtime_.dialogs.confirm(question, box::warning + box::yes_no + box::second_default,
                                               "Zrušenie upravenej zostavy");
    // A failure of the trash is reported to the caller here, unlike in `replace`, because removing
    // the copy is the whole task.
    if (sure && !modified_copy().empty()) report::trash_definition(runtime_.files, modified_copy());
}

}  // namespace virmo::printing
