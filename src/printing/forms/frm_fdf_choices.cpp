// What the statutory-form dialog does when the user chooses an output kind, a template or a page.

#include "frame/startapp.h"
#include "platform/gui/pictures.h"
#include "platform/host/machine_facts.h"
#include "printing/e_filing.h"
#include "printing/fdf_template.h"
#include "printing/forms/frm_fdf.h"

namespace virmo::printing {
namespace {

/// How the dialog presents an output kind. The captions of e-filing depend on the client.
struct Look {
    std::string_view button, picture, first_line, second_line;
    int announcement;
};

// In the order of `OutputKind`, whose values start at 1: XML has the value 2 and uses `looks[1]`.
// A new kind needs its row at the matching place. The blank texts of the last row are filled by
// `name_e_filing_client`.
constexpr Look looks[] = {
    {"Export PDF", "pdf_online.bmp", "vygeneruje údaje do originálnych PDF vzorov",
     "a spustí aplikáciu Acrobat Reader", 1},
    {"Export XML", "xmlfile.bmp", "vygeneruje údaje do XML formátu", "pre import do systémov FS", 2},
    {{}, "edane.bmp", "vygeneruje údaje do XML formátu", {}, 1},
};

/// The first such row of that template, on which the template table is left. Null when there is none.
const db::Row* find_template(db::Session& session, const std::string& vzor, const db::Where& where) {
    // The result is the table's cursor itself, not a copy, so its fields must be read before the
    // table is moved again.
    db::Cursor* templates = session.find(FdfTemplate::table);
    return templates != nullptr && templates->find(db::where("vzor", vzor) && where) ? templates : nullptr;
}

bool has_client(const db::Row& row) {
    return !row.trimmed("edane").empty() || !row.trimmed("edanej").empty();
}

}  // namespace

std::string frm_fdf::fdf_directory() const {
    const std::string& temporary = runtime().service<host::MachineFacts>().temporary_directory;
    return runtime().files.full(
        host::path::join(runtime().files.from_native(temporary).value_or(""), "VIRMO_PDF"));
}

void frm_fdf::output_kind_chosen() {
    const Look& look = looks[opgco.checkedId() - 1];
    cmdvypocet.set_caption(look.button);
    cmdvypocet.setIcon(gui::icon(runtime().files, look.picture));
    lbl2.set_caption(look.first_line);
    lbl3.set_caption(look.second_line);
    noznamkoniec = look.announcement;
    // Has to come before the rest: it sets `lpdfreport`, which selects the directory below, and
    // the client keys, which the e-filing part examines.
    template_chosen();

    if (output_kind() == OutputKind::pdf) {
        // Templates printed from reports have a fixed output directory; FDF files go under the
        // temporary one.
        txtdir.set_value(lpdfreport ? runtime().files.full("DU_TLACIVA") : fdf_directory());
        coznamkoniec = "FDF súbor bol vytvorený...";
    } else {
        txtdir.set_value(runtime().files.full("DU_XML"));
        coznamkoniec = xml_announcement();
    }

    if (output_kind() != OutputKind::e_filing) return;
    if (has_launcher(runtime().files)) {
        lexistditec = true;
        // With the launcher present and a Java identifier known, dropping the Win key turns both
        // the caption and `hand_to_client` to eDane/Java.
        if (!cedanej.empty()) cedane.clear();
    }
    name_e_filing_client();
}

void frm_fdf::template_chosen() {
    output_kind() == OutputKind::pdf ? take_pdf_template() : take_xml_template();
    cmdtlac.setVisible(!creports.empty());
}

void frm_fdf::name_template(std::string vzor) {
    csubvzor = std::move(vzor);
    // With the period "2023", `abc-c.fdf` proposes `abc_2023`. A name without that ending gets the
    // period directly: `abc` gives `abc2023`.
    txtsubor.set_value(text::replace_all(csubvzor, "-c.fdf", "_") + cobd);
}

void frm_fdf::take_pdf_template() {
    name_template(cbovykaz.value());
    lpdfreport = text::contains(csubvzor, "_PRINT");
    exp_fdf.fdf_vzor = exp_fdf.lfdfvzortable ? csubvzor : host::path::join(cdirvzor, csubvzor);
    // `abc-c.fdf` becomes `abc-print.pdf`, in the same place as the template.
    exp_fdf.fdf_print = text::replace_all(exp_fdf.fdf_vzor, "-c.fdf", "-print.pdf");
    // Cleared before the search, so that a template without a row does not inherit the flag of the
    // one before it.
    exp_fdf.lupper = false;

    // The category is matched by its beginning here, which also covers the exact match that
    // `list_templates` asks for.
    const db::Row* row = find_template(session(), csubvzor, db::where_begins("kategoria", text::trim(cvzor)));
    if (row != nullptr) take_pdf_facts(*row);
    // Comes after the facts, because the list is built from `nstrany` and `czozstran`.
    if (!cbostrany.isHidden()) list_pages();
}

void frm_fdf::take_pdf_facts(const db::Row& row) {
    nstrany = static_cast<int>(row.integer("strany"));
    czozstran = row.trimmed("czozstran");
    // A row's own `formular` takes precedence over its category; the result becomes the middle
    // part of the page form's name in `edit_page`.
    ckateg = row.trimmed(row.trimmed("formular").empty() ? "kategoria" : "formular");
    cprgtable = row.trimmed("prgstru");
    creports = row.trimmed("creports");

    const bool has_tables = !row.trimmed("calias").empty();
    // A row that names a data alias selects "A", and one without it "O"; the alias and the number
    // of tables are handed on for "A" alone.
    exp_fdf.cspvytv = has_tables ? "A" : "O";
    if (has_tables) {
        exp_fdf.calias = row.trimmed("calias");
        exp_fdf.npoctables = static_cast<int>(row.integer("npocalias"));
    }
    exp_fdf.transtable = row.trimmed("transtable");
    exp_fdf.lupper = row.flag("lciupper");

    const bool has_xml = !row.trimmed("xmlprg").empty();
    xml_option_.setEnabled(has_xml);
    // The client is given an XML file, so a client key without an XML program is not enough.
    e_filing_option_.setEnabled(has_xml && has_client(row));
}

void frm_fdf::take_xml_template() {
    const auto has_xml = [](const db::Row& row) { return !row.trimmed("xmlprg").empty(); };
    // A template can have several rows, so the search asks for one with an XML program, whatever
    // its category.
    const db::Row* row = find_template(session(), cbovykaz.value(), db::where(has_xml));
    // Without such a row the program and both keys are blanked, so that `write_xml` returns false
    // instead of running the previous template's program.
    cprgxml = row != nullptr ? row->trimmed("xmlprg") : "";
    cedane = row != nullptr ? row->trimmed("edane") : "";
    cedanej = row != nullptr ? row->trimmed("edanej") : "";
    pdf_option_.setEnabled(!is_xml_only(cbovykaz.value()));
    if (row == nullptr) return;

    name_template(row->trimmed("vzor"));
    // The search has already made sure of the XML program, so the client keys alone decide.
    e_filing_option_.setEnabled(has_client(*row));
    if (output_kind() == OutputKind::e_filing) name_e_filing_client();
}

void frm_fdf::name_e_filing_client() {
    // The same test as in `hand_to_client`: a Win key wins over the Java one, so the caption names
    // the client that will start.
    const std::string client = cedane.empty() ? "eDane/Java" : "eDane/Win";
    cmdvypocet.set_caption(client);
    lbl3.set_caption("a spustí aplikáciu " + client);
}

void frm_fdf::list_pages() {
    cbostrany.setEnabled(nstrany > 0);
    cmdedit.setEnabled(nstrany > 0);
    if (nstrany <= 0) return;

    // "1,3" offers pages 1 and 3. When the list is blank and `nstrany` is 3, the pages are " 1", "
    // 2" and " 3", padded to two places; `edit_page` trims them.
    std::vector<std::string> pages = text::list_items(czozstran);
    if (pages.empty()) {
        for (int page = 1; page <= nstrany; ++page) pages.push_back(fmt::format("{:2}", page));
    }
    cbostrany.clear();
    for (const std::string& page : pages) cbostrany.add_item("Strana " + page, page);
    cbostrany.setCurrentIndex(0);
}

void frm_fdf::choose_directory() {
    const std::string prompt = "Výber adresára - Vyberte adresár, do ktorého chcete vytvoriť export";
    txtdir.set_value(runtime().dialogs.choose_directory(cdirexp(), prompt).value_or(""));
}

void frm_fdf::edit_page() {
    constexpr int height_of_frame = 5;
    std::vector<Value> arguments{height() - height_of_frame};
    if (!cprgtable.empty()) {
        const bool lacks_data = !exp_fdf.calias.empty() && session().find(exp_fdf.calias) == nullptr;
        // The program builds the data when its table is not open yet, so reopening a page does not
        // build it again. The "DAT" call follows in either case.
        if (lacks_data) runtime().run_program(cprgtable, {true});
        runtime().run_program(cprgtable, {"DAT"});
        arguments.emplace_back(cprgtable);
    }
    // That return has had the same pages since 2018.
    const std::string key = ckateg == "DPF19B" ? "DPF18B" : ckateg;
    // For type "M", category "DPF19B" and page " 2" this opens `M_DPF18B_2`. The form gets the
    // reduced height and, where there is one, the data program.
    runtime().open_form(fmt::format("{}_{}_{}", frame::oapp_or_defaults(runtime()).ctypapl, key,
                                    text::trim(cbostrany.value())),
                        arguments);
    // Lifts the lock that `init` put on the run button, and the one left by a finished
    // `reportbatchtopdf`.
    cmdvypocet.setEnabled(true);
}

}  // namespace virmo::printing
