/*
 * Fills a form's template with values and writes the result as an FDF file. `fdf_vytvor` checks
 * the template, fills it from data tables or from the object `ofdf`, calls the active form and
 * then opens the file. Both fills load the field map and the template first and end in
 * `write_filled`, unless a payroll writer has produced the file itself. The constructor opens the
 * escape table and registers those writers, so both are ready before a fill.
 */
#include "printing/export_fdf.h"

#include "printing/fdf_fill.h"
#include "printing/payroll_writers.h"

namespace virmo::printing {
namespace {

void complain(runtime::Runtime& runtime, std::string text) {
    runtime.dialogs.message(std::move(text), host::box::error, "Export PDF");
}

FdfEscapes escapes_in(runtime::Runtime& runtime, db::Session& session) {
    // The session is current just while the escapes are constructed, so their table opens there,
    // where the destructor later closes it.
    const runtime::SessionGuard in_session(runtime, session);
    return FdfEscapes(runtime);
}

std::optional<FdfTemplate> load_template(runtime::Runtime& runtime, const FdfProperties& properties) {
    if (!properties.lfdfvzortable) {
        // A template file fills in `main` alone; `print_pdf` is used just for templates from the
        // table.
        return FdfTemplate{.main = CodePage::windows().decode(runtime.files.read(properties.fdf_vzor))};
    }
    std::optional<FdfTemplate> found =
        stored_template(runtime.session(), properties.fdf_vzor, properties.cjazyk);
    if (!found) complain(runtime, "Chyba pri načítaní predlohy PDF");
    return found;
}

/// The reader takes a path byte for byte, so the codes of the forms' font do not apply to it.
std::string path_string(std::string_view native_path) {
    std::string string;
    for (const unsigned char byte : fdf_string(native_path)) {
        // The byte 0xE1 is 225, which gives "\341". Bytes from 0x80 up take exactly three octal
        // digits, so a digit that follows is not read as part of the code.
        string += byte < 0x80 ? std::string(1, static_cast<char>(byte)) : fmt::format("\\{:o}", byte);
    }
    return string;
}

void tell_active_form(runtime::Runtime& runtime) {
    const runtime::Form* form = runtime.active_form();
    const Routine* fdf_after = form == nullptr ? nullptr : form->method("fdf_after");
    // A failure in the form's method does not undo the export.
    if (fdf_after != nullptr) attempt([&] { (*fdf_after)({}); });
}

}  // namespace

void FdfValues::set(std::string_view name, Value value) {
    // Must come before `add_property`, after which the property exists. A second value for a name
    // thus does not list it twice.
    if (!property(name)) names_.push_back(text::lower(name));
    add_property(name, std::move(value));
}

export_fdf::export_fdf(runtime::Runtime& runtime, db::Session& session)
    : runtime_(runtime), session_(session), escapes_(escapes_in(runtime, session)) {
    register_payroll_writers(runtime);
}

export_fdf::~export_fdf() {
    // An exception must not leave a destructor, as it would end the program.
    attempt([this] { session_.close(FdfEscapes::alias); });
}

bool export_fdf::fdf_vytvor() {
    if (!lfdfvzortable && !runtime_.files.is_file(fdf_vzor)) {
        complain(runtime_, fmt::format("Chýba vzorový FDF súbor ({})", text::lower(text::trim(fdf_vzor))));
        return false;
    }
    if (!(cspvytv == "A" ? fdf_vytvalias() : fdf_vytvobj())) return false;

    tell_active_form(runtime_);
    if (!runtime_.files.is_file(fdf_subor)) return true;
    if (lspustiacrobat) runtime_.programs.open_document(runtime_.files.native(fdf_subor));
    return lspustiacrobat;
}

bool export_fdf::fdf_vytvalias() {
    // Zero or a negative count is taken as one table, and the property itself is changed before
    // the fill reads it.
    npoctables = std::max(npoctables, 1);
    const FieldMap map(runtime_.session(), transtable);
    const std::optional<FdfTemplate> form = load_template(runtime_, *this);
    if (!form || runtime_.session().find(data_alias(*this, 1)) == nullptr) return false;

    write_filled(fill_from_tables({runtime_, *this, escapes_, map}, *form));
    if (lfdfvzortable) runtime_.files.write(fdf_print, form->print_pdf);
    return true;
}

bool export_fdf::fdf_vytvobj() {
    const auto* ofdf = runtime_.variables.object<FdfValues>("ofdf");
    if (ofdf == nullptr) return false;
    const FieldMap map(runtime_.session(), transtable);
    const std::optional<FdfTemplate> form = load_template(runtime_, *this);
    if (!form) return false;

    // The payroll writer is looked up by the template's bare file name. When it handles the form,
    // the general fill is skipped, but the print PDF of a stored template is still written below.
    if (!run_payroll_writer(runtime_, host::path::name(fdf_vzor), fdf_subor, fdf_print)) {
        write_filled(fill_from_object({runtime_, *this, escapes_, map}, *form, *ofdf));
    }
    if (lfdfvzortable) runtime_.files.write(fdf_print, form->print_pdf);
    return true;
}

void export_fdf::write_filled(std::string text) const {
    // The print PDF of a template file stays where it is, so its bare name would not lead to it.
    if (!lfdfvzortable && !fdf_print.empty()) {
        // A bare "a.pdf" in the filled text becomes the full path, already escaped for an FDF
        // string.
        text = text::replace_all(text, host::path::name(fdf_print),
                                 path_string(runtime_.files.native(fdf_print)));
    }
    FdfFile file(runtime_.files, fdf_subor);
    file.append(text);
    file.commit();
}

}  // namespace virmo::printing
