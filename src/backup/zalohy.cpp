/*
 * Gives a new engine its starting state: working paths fixed from the directory that is current at
 * construction, and settings read from the runtime's variables.
 */
#include "backup/zalohy.h"

namespace virmo::backup {

zalohy::zalohy(runtime::Runtime& runtime, bool for_export) : runtime_(runtime), files_(runtime.files) {
    lexport = for_export;
    cadrdata = files_.current_directory();
    cadrzapak = host::path::join(cadrdata, lexport ? "TEMP\\EXPPAK" : "TEMP\\ZAPAK");
    cadrzdroj = host::path::join(cadrdata, "TEMP\\ZAZAL");
    cadrrozpak = host::path::join(cadrdata, "TEMP\\ODZAL");
    cadrftpin = host::path::join(cadrdata, "TEMP\\FTPIN");
    cadrsave = host::path::join(cadrdata, "LOG\\IMPORT");
    cadrconvdos = host::path::join(cadrdata, "convdoswin");

    // Trimmed before the cut, so outer blanks do not count among the five characters.
    cpasszip = text::left(text::trim(runtime.variables.text("e_zheslo")), 5);
    lzrusnull = runtime.variables.holds("zrusnull", Type::text);
}

}  // namespace virmo::backup
