/*
 * Reads a set of diskettes back into the unpack directory and looks at a backup's marker before a
 * restore. `prevoddiskiet` goes round once per diskette: `zmenadiskety` waits for the right one
 * and opens its file list as "data", `copy_listed_files` copies what that list names, and the
 * marker decides whether another diskette follows. The steps share the engine's members:
 * `cdiskety` is the number wanted, `vldisketa` the number last found, and `cidalsia` whether more
 * follow. `kontroladisku` fills the same members from the marker in `zdroj` and leaves the user's
 * consent in `lpovolobnovu`.
 */
#include "backup/diskettes.h"
#include "backup/failures.h"
#include "backup/marker.h"
#include "backup/zalohy.h"

namespace virmo::backup {
namespace {

using namespace host::box;

constexpr Failure reading_failed{"Disketu sa nepodarilo prečítať.", restore_caption};

/// Learns from its marker which diskette is in the drive. False when it has none.
bool identify_diskette(zalohy& engine) {
    const std::optional<Marker> marker = read_marker(engine.runtime().files, marker_in(engine.cadrzaloha));
    if (!marker) return false;
    // A marker without a number leaves the last known number standing.
    engine.vldisketa = marker->datcdi.value_or(engine.vldisketa);
    engine.cidalsia = marker->datnex;
    return true;
}

/// False when the user gives up, or nobody is there.
bool await_diskette(zalohy& engine) {
    host::Dialogs& dialogs = engine.runtime().dialogs;
    // Looked at before the first message, so a right diskette that is already in the drive raises
    // no question.
    identify_diskette(engine);
    while (engine.vldisketa != engine.cdiskety) {
        dialogs.message(
            fmt::format("Vložte disketu označenú ako\rzáložná disketa č. {} do mechaniky ", engine.cdiskety),
            warning, "Výmena diskety");
        const bool has_marker = identify_diskette(engine);
        if (engine.vldisketa == engine.cdiskety) break;

        const std::string fault = has_marker ? fmt::format("Vložená disketa nie je disketa č. {},ale č. {}",
                                                           engine.cdiskety, engine.vldisketa)
                                             : "Vložená disketa neobsahuje údaje akt. firmy";
        // With nobody there the first wrong diskette ends the wait; otherwise the loop would go on
        // asking for ever.
        if (!dialogs.attended() || !dialogs.confirm(fault + "\rvymeníte disketu a skúsite znovu ?",
                                                    question + yes_no, "kontrola diskety"))
            return false;
    }
    return true;
}

/// In memory, so that the diskette may leave the drive. A first diskette without a list is one of an older
/// version, whose files the calling form lists in `databazy`.
std::unique_ptr<db::Cursor> read_file_list(const zalohy& engine) {
    db::Session& session = engine.runtime().session();
    const host::Files& files = engine.runtime().files;
    const std::string path = files.full(file_list_in(engine.cadrzaloha));
    if (files.is_file(path)) return session.make_copy(*session.open_private(path), db::without_deleted());

    const db::Cursor* databazy = session.find("databazy");
    // Only diskette "1" may do without a list, and only while the calling form has "databazy"
    // open.
    if (engine.cdiskety != "1" || databazy == nullptr)
        fail(Errc::file_not_found, "Na diskete č. {} chýba zoznam súborov data.inf", engine.cdiskety);
    std::unique_ptr<db::Cursor> list = session.make_cursor(file_list_fields());
    // The size stays unset, as `copy_listed_files` needs only the name.
    for (const db::Row& row : databazy->collect())
        list->append({{"subor", row.trimmed("daba")}, {"disk", "1"}});
    return list;
}

void copy_listed_files(const zalohy& engine) {
    const host::Files& files = engine.runtime().files;
    for (const db::Row& row : engine.runtime().session()["data"].rows()) {
        const std::string name = row.trimmed("subor");
        // The name is joined to both directories. One that held a path would lead out of them, so
        // it fails before anything is copied under it.
        if (!host::path::is_bare_name(name)) fail(Errc::invalid_path, "\"{}\" nie je názov súboru", name);
        files.copy(host::path::join(text::trim(engine.cadrzaloha), name),
                   host::path::join(text::trim(engine.cadrrozpak), name));
    }
}

bool confirm_restore(const zalohy& engine, const Marker& marker) {
    // Without a time the " o " goes too, and the sentence ends after the date.
    const std::string time = text::is_blank(marker.datcas) ? "" : " o " + marker.datcas;
    return engine.runtime().dialogs.confirm(
        fmt::format("Dáta boli na diskovú jednotku uložené\n dňa {}{}\r\rSkutočne ich chcete {} ?",
                    engine.runtime().formats.date_text(marker.datzal), time,
                    engine.limport ? "importovať" : "obnoviť zo zálohy"),
        question + yes_no, engine.limport ? "Import údajov" : "Obnova dát");
}

}  // namespace

bool zalohy::prevoddiskiet() {
    // Each diskette's list is adopted under this alias; the last one is closed on every way out,
    // exceptions included.
    const Finally close_list([this] { runtime_.session().close("data"); });
    return reported(runtime_.dialogs, reading_failed, [this] {
        while (zmenadiskety()) {
            attempt([this] { files_.make_directory(cadrrozpak); });
            copy_listed_files(*this);
            if (!cidalsia) return true;
            // The count goes on from what `cdiskety` held on entry. After diskette "1" it is "2"
            // while `vldisketa` is still "1", which makes `await_diskette` ask for the exchange.
            cdiskety = next_diskette(cdiskety);
        }
        return false;
    });
}

bool zalohy::zmenadiskety() {
    if (!await_diskette(*this)) {
        runtime_.dialogs.message("Obnova údajov z diskety bola prerušená\u00A0...", warning, "Koniec obnovy");
        return false;
    }
    return reported(runtime_.dialogs, reading_failed,
                    [this] { runtime_.session().adopt("data", read_file_list(*this)).top(); });
}

// False only for a packed backup whose marker has no `datpno`. A missing marker and a user who
// declines both give true, so the caller must look at `lpovolobnovu` as well.
bool zalohy::kontroladisku() {
    host::Dialogs& dialogs = runtime_.dialogs;
    if (lciprevoddat) zdroj = dialogs.choose_directory("C:\\TUBR26", "Vyberte adresár z dátami").value_or("");
    // Both are reset before the first return, so that the consent to an earlier backup cannot
    // carry over to this one.
    cidalsia = false;
    lpovolobnovu = false;

    const std::optional<Marker> marker =
        text::is_blank(zdroj) ? std::nullopt : read_marker(files_, marker_in(zdroj));
    if (!marker) {
        dialogs.message(fmt::format("Adresár {}\rsa na zvolenom disku nenachádza.", zdroj), error,
                        "Obnova dát");
        return true;
    }

    lcipak = marker->datpak;
    pakno = marker->datpno.value_or(false);
    // Only the presence of `datpno` counts here; its value went to `pakno`. An unpacked backup may
    // lack it.
    if (lcipak && !marker->datpno) {
        dialogs.message(
            "Údaje boli skomprimované staršou verziou programu,\rktoré táto verzia programu už nepodporuje",
            error, "Obnova dát");
        return false;
    }
    paknn = marker->datzno.value_or(paknn);
    vldisketa = marker->datcdi.value_or(vldisketa);
    cidalsia = marker->datnex;
    lpovolobnovu = confirm_restore(*this, *marker);
    return true;
}

}  // namespace virmo::backup
