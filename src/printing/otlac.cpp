/*
 * Sets up the report service and activates reports for its operations. Activation settles the
 * variant number and the name first, then the data, then the report variables, and each stage
 * depends on the one before. The outcome travels in the shared properties `lciok` and `ldataok`.
 */
#include "printing/otlac.h"

#include "frame/helpers.h"
#include "printing/host_form.h"

namespace virmo::printing {

otlac::otlac(runtime::Runtime& runtime, Object* holder)
    : runtime_(runtime), holder_(holder), own_session_(runtime.session()) {
    const expr::Variables& variables = runtime.variables;
    const std::string region = text::trim(variables.text("e_region"));
    if (is_foreign_language()) {
        runtime.run_program("vmlangini", {variables.text("e_jazyk"), true});
        cregion = region;
    }
    if (region.starts_with("SK") && variables.text("e_mena").starts_with("EUR")) cadrmodirepo = "MYREPORTS";

    // The handler remembers the last count, so assigning 1 over 1 leaves `lzmcopies` alone, while
    // 3 over 1 sets it.
    ncopies.on_assign = [this, before = ncopies.get()](int copies) mutable {
        if (std::exchange(before, copies) != copies) lzmcopies = true;
    };
}

otlac::~otlac() {
    remove_temporary_copy();
    for (const std::string& alias : text::list_items(ccursorzavri)) {
        runtime_.guarded([&] { own_session_.close(alias); });
    }
}

bool otlac::aktivujreport(const Name& mreport, bool lenmeno) {
    // The variant number has to be known before the list is read, because `name_column` derives
    // the column from it.
    ncisloreportu = number_property(runtime_.active_form(), "ncisloreportu", ncisloreportu);
    if (mreport) {
        creport = text::upper(text::trim(*mreport));
    } else {
        take_name_from_list();
    }
    if (lenmeno) return true;

    take_from_form("calias", calias);
    if (text::is_blank(creport)) {
        frame::vmmessagebox(runtime_, "Tlačová zostava ešte nie je aktivovaná...", host::box::warning,
                            "Tlač zostavy");
        lciok = false;
        return false;
    }

    pripravdata();
    if (lciok && !ldataok) {
        frame::vmmessagebox(runtime_, "Chyba vytvorenia dát, zostava nebude vytlačená...", host::box::error,
                            "Tlač zostavy");
        lciok = false;
    }
    if (lciok) {
        if (!ctlalias.empty()) session().select(ctlalias);
        vytvorobjektprem();
    }
    // True even when the data failed, so callers must also check `lciok`.
    return true;
}

void otlac::take_name_from_list() {
    const db::Cursor* entry = list();
    if (entry == nullptr) return;
    creport = entry->trimmed(name_column());
    creporttype = entry->trimmed("reporttype");
    if (entry->has("vertposun")) lpovposunvert = entry->flag("vertposun");
    if (entry->has("lnotwhere")) lzakazwhere = entry->flag("lnotwhere");
}

// Variant 3 reads the column `report3`; 0 or 7 falls back to `reportname`.
std::string otlac::name_column() const {
    return ncisloreportu >= 1 && ncisloreportu <= 6 ? fmt::format("report{}", ncisloreportu) : "reportname";
}

bool otlac::is_foreign_language() const {
    return !runtime_.variables.text("e_jazyk", "SK").starts_with("SK");
}

void otlac::take_from_form(std::string_view name, std::string& property) const {
    property = text_property(runtime_.active_form(), name, property);
}

}  // namespace virmo::printing
