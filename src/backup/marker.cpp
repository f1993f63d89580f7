#include "backup/marker.h"

#include "backup/zalohy.h"
#include "frame/startapp.h"
#include "platform/db/variable_file.h"

namespace virmo::backup {
namespace {

using namespace host::box;

constexpr const char* no_marker_warning =
    "Vo zvolenom adresári sa nenachádza záloha vytvorená programovým vybavením VIRMO !\r\n"
    "\r\n"
    "UPOZORNENIE\r\n"
    "Spustením obnovy dôjde k prepísaniu aktuálnych údajov údajmi\r\n"
    "z vybraného adresára, čo môže spôsobiť kompletnú stratu údajov.\r\n"
    "\r\n"
    "Ste si istí, že i napriek tomu chcete uskutočniť obnovu údajov z vybraného adresára ?";

/// The lines above and below the facts of a marker.
struct Wording {
    std::string_view first;
    std::string_view last;
    bool refuses = false;
};

constexpr Wording overwrite_backup{"Vo zvolenom adresári sa už záloha nachádza !",
                                   "Chcete zálohované údaje prepísať ?"};
constexpr Wording overwrite_export{"Vo zvolenom adresári sa nachádza export údajov !",
                                   "Chcete exportované údaje prepísať ?"};
constexpr Wording restore_backup{"Vo zvolenom adresári sa nachádza nasledujúca záloha :",
                                 "Chcete aktuálne údaje prepísať údajmi z tejto zálohy ?"};
constexpr Wording import_export{"Vo zvolenom adresári sa nachádza nasledujúci export údajov :",
                                "Chcete k aktuálnym údajom importovať údaje z tohto exportu ?"};
constexpr Wording restore_export{import_export.first,
                                 "Obnoviť údaje z exportovaných údajov nie je povolené !!!", true};

const Wording& wording_for(const Marker& marker, Direction direction, bool importing) {
    const bool is_export = marker.datco == "E";
    if (direction == Direction::backup) return is_export ? overwrite_export : overwrite_backup;
    if (!is_export) return restore_backup;
    return importing ? import_export : restore_export;
}

std::string facts_of(const Marker& marker, const Formats& formats) {
    const bool is_export = marker.datco == "E";
    const auto answer = [](bool yes) { return yes ? "Áno" : "Nie"; };
    std::string facts = fmt::format(
        "Dátum vytvorenia {} - {} o {}\r"
        "Zálohu vytvoril         - {}\r"
        "Použitá komprimácia     - {}\r"
        "Použité šifrovanie      - {}\r",
        is_export ? "exportu" : "zálohy", formats.date_text(marker.datzal), marker.datcas, marker.datuse,
        answer(marker.datpak), answer(marker.datcry == "Y"));
    if (!is_export) facts += marker.datbac ? "Kompletná záloha adresára\r\r" : "\r";
    return facts;
}

Marker marker_of(const db::SavedVariables& saved) {
    Marker marker;
    const auto take = [&](std::string_view name, auto& field) { field = db::saved_or(saved, name, field); };
    take("datzal", marker.datzal);
    take("datcas", marker.datcas);
    take("datpak", marker.datpak);
    take("datnex", marker.datnex);
    take("datbac", marker.datbac);
    take("datco", marker.datco);
    take("datcry", marker.datcry);
    take("datzip", marker.datzip);
    take("datuse", marker.datuse);
    marker.datcdi = db::saved_as<std::string>(saved, "datcdi");
    marker.datpno = db::saved_as<bool>(saved, "datpno");
    marker.datzno = db::saved_as<bool>(saved, "datzno");
    return marker;
}

}  // namespace

std::string marker_in(std::string_view directory) {
    return host::path::join(text::trim(directory), "DATZAL.MEM");
}

std::optional<Marker> read_marker(const host::Files& files, std::string_view path) {
    std::optional<Marker> marker;
    attempt([&] { marker = marker_of(db::load_variables(files, path)); });
    return marker;
}

void withdraw_marker(const host::Files& files, std::string_view directory) {
    if (files.remove(marker_in(directory))) files.sync_directory(directory);
}

void zalohy::zapisoznzal(const std::string& diskette, bool another_follows) {
    const DateTime now = runtime_.clock.now();
    db::save_variables(files_, cpadr,
                       {{"datzal", Value(now.date())},
                        {"datcas", Value(now.time_text())},
                        {"datpak", Value(lcipak)},
                        {"datpno", Value(true)},
                        {"datcdi", Value(diskette)},
                        {"datnex", Value(another_follows)},
                        {"datbac", Value(lbackup)},
                        {"datco", Value(lexport ? "E" : "Z")},
                        {"datcry", Value(lzip && !text::is_blank(cpasszip) ? "Y" : "N")},
                        {"datzip", Value(lzip ? "Y" : "N")},
                        {"datuse", Value(frame::oapp_or_defaults(runtime_).cusername)}});
}

bool zalohy::kontrolazalohy(Direction direction) {
    host::Dialogs& dialogs = runtime_.dialogs;
    const std::optional<Marker> marker = read_marker(files_, cpadr);
    if (!marker) {
        return direction == Direction::backup ||
               dialogs.confirm(no_marker_warning, warning + yes_no + second_default, "Kontrola zálohy");
    }
    if (direction == Direction::restore) {
        lbackup = marker->datbac;
        lcipak = marker->datpak;
        lzip = marker->datzip == "Y" || marker->datcry == "Y";
    }

    const Wording& wording = wording_for(*marker, direction, limport);
    return dialogs.confirm(
        fmt::format("{}\r\r{}{}", wording.first, facts_of(*marker, runtime_.formats), wording.last),
        wording.refuses ? error : question + yes_no + second_default, "Kontrola záložného média");
}

}  // namespace virmo::backup
