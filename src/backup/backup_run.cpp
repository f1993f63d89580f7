// The order of writes, on which a marker's meaning rests:
//
//  1. Every directory that the run will empty is checked and claimed before anything is deleted.
//  2. A packed run makes all its copies in the staging directory before it touches the target.
//  3. The target's old marker is removed, durably, before any other file of the target.
//  4. Every copy and archive is on the disk before the new marker is written; any failure ends the run.
//  5. An export marks the live rows last, so that no row is marked which is not in a complete export.

#include "backup/directories.h"
#include "backup/diskettes.h"
#include "backup/export_marks.h"
#include "backup/failures.h"
#include "backup/marker.h"
#include "frame/opendbf.h"

namespace virmo::backup {
namespace {

constexpr Failure marking_failed{"Export je hotový, ale záznamy sa nepodarilo označiť ako exportované.",
                                 "Export údajov"};

}  // namespace

bool zalohy::zalohadat() {
    if (lsqlbackup) return zapisnasql();

    cpadr = marker_in(cadrzaloha);
    // The run empties its directories without waiting for the disk, but ends only once that is done.
    const Finally removed([this] { files_.wait_for_removals(); });
    if (lprerus || !(lsql || lzakkontzal || kontrolazalohy())) return false;
    plan_backup();

    ExportMarks marks;
    return reported(runtime_.dialogs, backup_failed, [&] { return make_backup(marks); }) &&
           reported(runtime_.dialogs, marking_failed, [&] { marks.apply(runtime_.session()); });
}

void zalohy::plan_backup() {
    lzaloha = true;
    cadrdirpak = cadrdata;
    if (lexport && !lexportopakuj && text::is_blank(exportpodmienka)) exportpodmienka = "EXPORT=.F.";

    ldisketa = !lsql && !lftp && is_on_diskette(files_, cadrzaloha);
    // A whole directory travels in no other way than packed.
    lcipak = !lsql && (lcipak || ldisketa || lbackup);
    if (!lsql) nvelkostmedia = ldisketa ? diskette_volume_size : 10'000'000;
}

bool zalohy::make_backup(ExportMarks& marks) {
    if (!lbackup) {
        vytvorzoznamdbf();
        if (runtime_.session().find("datalist") == nullptr)
            fail(Errc::file_not_found, "Chýba zoznam zálohovaných tabuliek DATAZAL");
    }

    const std::string output = lcipak ? cadrzdroj : cadrzaloha;
    const Finally forget_copy_packing([this] { copy_packing_.reset(); });
    DirectoryClaims claims(*this);
    if (!lbackup && !claims.claim(output)) return false;
    if (lcipak && !claims.claim(archive_directory())) return false;

    if (!lbackup) {
        cadrzapak = output;
        if (!copy_tables(marks)) return false;
    }
    return (!lcipak || pack_result()) && deliver();
}

bool zalohy::copy_tables(ExportMarks& marks) {
    progress.nteplomer = 0;
    progress.cteplomer = "Príprava...";
    if (!lcipak) progress.cteplomer = "Zálohovanie...";
    // The staged copies of the run before stay until this run's copies of their names have written over
    // them, where nothing else writes there or reads them meanwhile: not a copy for the DOS version, nor an
    // export, whose child tables read their parent's copy, nor a host that acts after each table.
    const bool writes_over = lcipak && !ldos && !lexport && !host.after_table_export;
    std::vector<std::string> old_copies;
    if (!vymazzazal(writes_over ? &old_copies : nullptr)) return false;

    // Out of reach of the packing while the copies are made: a host that packs from its hook packs afresh,
    // and the copies keep their observer.
    std::unique_ptr<CopyPacking> packing = begin_packing_copies();
    // Staged copies are only read back; it is their archive that must reach the disk.
    db::Copies copies(packing.get(), lcipak ? db::Copies::Durability::none : db::Copies::Durability::synced);
    copies.write_over(files_, old_copies);
    // Where nothing reads or changes a copy before all are made, it is written behind the copying, and the
    // packing hears of it there, in the order of the copies. A copy for the DOS version is written otherwise.
    if (copies_written_behind()) copies.write_behind();
    db::Cursor& list = runtime_.session()["datalist"];
    progress.start(list.count(db::without_deleted()));
    for (const db::Row& row : list.rows(db::without_deleted())) {
        progress.step();
        const std::string alias = row.trimmed("alias");
        export_table(alias, copies, packing.get(), marks);
        if (host.after_table_export) host.after_table_export(alias);
        // A host that acts after each table may change any copy made before, in place and unseen: its
        // copies are handed over only once all are made.
        if (packing && !host.after_table_export) packing->end_turn();
    }
    if (packing) packing->end_turn();
    copies.sync();
    if (lzalohaini) ini_export();
    copy_packing_ = std::move(packing);
    return true;
}

std::string zalohy::archive_directory() const {
    if (ldisketa) return host::path::join(cadrdata, "TEMP\\ZAPAK");
    return lftp ? host::path::join(cadrdata, "TEMP\\FTPOUT") : cadrzaloha;
}

bool zalohy::pack_result() {
    cadrdirpak = lbackup ? cadrdata : cadrzdroj;
    cadrzapak = archive_directory();
    // What an earlier upload left unsent waits there for the next.
    return (lftp || vymazzazal()) && zapakcab();
}

/// Ends a run whose files are complete in `cadrzapak`.
bool zalohy::deliver() {
    if (ldisketa) return zapisdiskiet();

    const bool travels = (lcipak || lbackup) && (lftp || lsql || lemail);
    if (!travels) {
        zapisoznzal();
        return true;
    }
    if (lftp) return zapisnaftp();
    return lsql ? zapisnasql() : vytvormail();
}

void zalohy::ini_export() {
    db::Session& session = runtime_.session();
    const db::AreaGuard area(session);
    const db::Cursor* list = frame::opendbf(runtime_, "datakfg", {.from_template = true});
    if (list == nullptr) return;
    const Finally close_list([&] { session.close("datakfg"); });

    for (const db::Row& row : list->collect(db::without_deleted())) {
        const std::string file = row.trimmed("subor");
        const std::string classes = row.trimmed("trieda");
        const bool belongs = classes.empty() || text::contains(classes, text::trim(ctypapl));
        if (belongs && files_.is_file(file))
            files_.copy(file, host::path::join(text::trim(cadrzapak), host::path::name(file)));
    }
}

}  // namespace virmo::backup
