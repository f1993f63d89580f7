// A company's life in small, on the library alone: install it, write a row through the table opener, back it
// up, check the marker, lose the row and get it back. The current directory is the installation directory;
// the company goes into its sub-directory PRIKLAD and the backup into ZALOHA.

#include "backup/marker.h"
#include "backup/zalohy.h"
#include "companydata/o_instalaciafirmy.h"
#include "console_program.h"
#include "frame/opendbf.h"
#include "frame/startapp.h"

using namespace virmo;

namespace {

std::int64_t partners(runtime::Runtime& runtime) {
    return frame::require_dbf(runtime, "partner").count(db::without_deleted());
}

/// Backs up the company of the current directory into archive volumes `priklad_1.cab` and so on. True once
/// the marker vouches for the backup.
bool back_up(runtime::Runtime& runtime, const std::string& target) {
    backup::zalohy engine(runtime);
    engine.cadrzaloha = target;
    engine.lcipak = true;
    engine.cmenocab = "priklad";
    // Overwrite an earlier backup there without asking.
    engine.lzakkontzal = true;
    return engine.zalohadat();
}

/// Replaces the tables of the company of the current directory with the backup in `source`, made the way
/// that its marker says. Nothing is changed when there is no marker.
bool restore(runtime::Runtime& runtime, const std::string& source) {
    const std::optional<backup::Marker> marker =
        backup::read_marker(runtime.files, backup::marker_in(source));
    if (!marker) return false;
    fmt::print("  backup of {} {}, packed: {}\n", runtime.formats.date_text(marker->datzal), marker->datcas,
               marker->datpak);

    backup::zalohy engine(runtime);
    engine.cadrzaloha = source;
    // The question that the marker would raise has nobody to answer it here; take what it says instead.
    engine.lzakkontzal = true;
    engine.lcipak = marker->datpak;
    engine.lzip = marker->datzip == "Y" || marker->datcry == "Y";
    return engine.obnovadat();
}

}  // namespace

int main() try {
    ConsoleProgram program;
    runtime::Runtime& runtime = program.runtime;
    const frame::startapp oapp(runtime);

    const std::string installation = runtime.files.current_directory();
    if (!companydata::o_instalaciafirmy(runtime).instaluj("PRIKLAD")) return 1;
    runtime.files.change_directory(host::path::join(installation, "PRIKLAD"));

    db::Cursor& partner = frame::require_dbf(runtime, "partner");
    if (!partner.find("partner", "0001")) {
        partner.append({{"partner", "0001"}, {"nazov", "Potraviny Kriváň, s.r.o."}});
        partner.commit();
    }
    const std::int64_t before = partners(runtime);
    fmt::print("  partners in the company: {}\n", before);

    const std::string target = host::path::join(installation, "ZALOHA\\PRIKLAD");
    if (!back_up(runtime, target)) return 1;

    // The backup has closed every table that it copied.
    db::Cursor& reopened = frame::require_dbf(runtime, "partner");
    reopened.erase_all();
    reopened.commit();
    fmt::print("  after a mistake: {}\n", partners(runtime));

    if (!restore(runtime, target)) return 1;
    fmt::print("  after the restore: {}\n", partners(runtime));
    return partners(runtime) == before ? 0 : 1;
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
