/*
 * Sets up the export dialog, from its controls to the list of templates. `load` runs a program
 * package that provides the template table, `init` copies the rows of the wanted category into a
 * cursor of its own and applies the first template and output kind, and `unload` closes the
 * tables. A missing package or an empty list sets `lukonc`, which makes `load` or `init` return
 * false. `init` relies on `load` having run, and the choices made later keep reading the full
 * template table, not the listed copy.
 */
#include "printing/forms/frm_fdf.h"

#include "frame/directories.h"
#include "frame/startapp.h"
#include "platform/gui/pictures.h"
#include "printing/e_filing.h"
#include "printing/fdf_template.h"

namespace virmo::printing {
namespace {

constexpr std::string_view listed_templates = "_fdf_vzory";
constexpr std::string_view listed_columns =
    "nazov C(70), kategoria C(6), vzor C(30), prgstru C(15), strany N(2), lciupper L, calias C(12), "
    "npocalias N(2), cstrany C(6), czozstran C(20), poznamka C(10), creports C(3), xmlprg C(14), "
    "edane C(14), edanej C(14)";

/// The application types that have a template package of their own.
constexpr std::pair<std::string_view, std::string_view> packages[] = {{"M", "trivokam"}, {"U", "trivokau"}};
constexpr std::string_view common_package = "trivokas";

void complain(runtime::Runtime& runtime, std::string text) {
    runtime.dialogs.message(std::move(text), host::box::error, "Export daňových priznaní");
}

// False means that the package file was not found; what the program itself returns is not looked
// at.
bool run_package(runtime::Runtime& runtime, std::string_view package) {
    if (!runtime.files.find(fmt::format("{}.app", package))) return false;
    runtime.run_program(package, {"FDF_VZORY"});
    return true;
}

}  // namespace

frm_fdf::frm_fdf(runtime::Runtime& runtime, std::string name, gui::DataSession data)
    : frm_vypocet(runtime, std::move(name), data),
      cmddir([this] { choose_directory(); }),
      cmdedit("Upraviť", [this] { edit_page(); }),
      cmdtlac({}, [this] { do_tlac(); }),
      exp_fdf(runtime, session()) {
    set_caption("Export výkazov");
    // Templates are then known by their bare name rather than by a path under `cdirvzor`, and
    // `export_pdf` puts the print file beside the output.
    exp_fdf.lfdfvzortable = true;
    cbovykaz.on_change = [this] { template_chosen(); };
    lay_out();
    expose_properties();
}

void frm_fdf::add_options(QBoxLayout& row) {
    const std::tuple<OutputKind, QRadioButton*, std::string_view> options[] = {
        {OutputKind::pdf, &pdf_option_, "Vygeneruje údaje do originálneho PDF formulára "},
        {OutputKind::xml, &xml_option_, "Export do XML formátu pre import do systémov DR SR"},
        {OutputKind::e_filing, &e_filing_option_, "Spustenie daňového priznania v aplikácii eDane "},
    };
    for (const auto& [kind, button, tip] : options) {
        button->setToolTip(gui::to_qt(tip));
        // XML and eDane start disabled; `list_templates` enables them once a listed row supports
        // them.
        button->setEnabled(kind == OutputKind::pdf);
        opgco.addButton(button, static_cast<int>(kind));
        row.addWidget(button);
    }
    pdf_option_.setChecked(true);
    gui::on(opgco, &QButtonGroup::idClicked, *this, [this] { output_kind_chosen(); });
}

void frm_fdf::lay_out() {
    lbl1.set_caption("Export FS SR ");
    lbl4.set_caption("Formát");
    lbllabel1_.setBuddy(&txtdir);
    lbllabel3_.setBuddy(&txtsubor);
    // Only its button changes the directory, but it must stay easy to read.
    QPalette readable = txtdir.palette();
    readable.setColor(QPalette::Disabled, QPalette::Text, readable.color(QPalette::Active, QPalette::Text));
    txtdir.setPalette(readable);
    txtdir.setEnabled(false);
    cmdtlac.setIcon(gui::icon(runtime().files, "print.bmp"));

    auto* kinds = new QHBoxLayout;
    // The base form has already placed this label in the body, so it is taken out before it joins
    // the row of output kinds.
    body().removeWidget(&lbl4);
    kinds->addWidget(&lbl4);
    add_options(*kinds);
    kinds->addStretch();

    auto* directory = new QHBoxLayout;
    directory->addWidget(&txtdir);
    directory->addWidget(&cmddir);

    body().addSpacing(8);
    body().addLayout(kinds);
    body().addWidget(&cbovykaz);
    body().addWidget(&lbllabel1_);
    body().addLayout(directory);
    body().addWidget(&lbllabel3_);
    body().addWidget(&txtsubor);
    for (QWidget* control : std::initializer_list<QWidget*>{&cbostrany, &cmdedit, &cmdtlac}) {
        buttons().addWidget(control);
        // The template decides later about `cmdtlac`, a derived form about the other two. The
        // explicit hide matters: `isHidden` then tells whether a derived form has shown them, even
        // before the window itself is visible.
        control->hide();
    }
    setMinimumWidth(480);
}

void frm_fdf::expose_properties() {
    // What the template's programs, the page forms and the report selection read of the active form.
    expose("cvzor", cvzor);
    expose("cobd", cobd);
    expose("csubvzor", csubvzor);
    expose("cxmlfile", cxmlfile);
    expose("creports", creports);
    expose("crepodaba", crepodaba);
    expose_method("fdf_after", [this](Arguments) -> Value {
        fdf_after();
        return true;
    });
}

bool frm_fdf::load() {
    if (!frm_vypocet::load()) return false;
    // The session may be shared, so a template table left there by another dialog is closed first
    // and cannot be mistaken for the one the package provides.
    session().close(FdfTemplate::table);

    for (const auto& [type, package] : packages) {
        if (frame::oapp_or_defaults(runtime()).ctypapl != type) continue;
        // Type "M" tries `trivokam.app` and then `trivokas.app`; the complaint comes when both are
        // absent. A type that is not in `packages` runs nothing here and depends on
        // `list_templates` finding a table.
        if (run_package(runtime(), package) || run_package(runtime(), common_package)) break;
        complain(runtime(), "Chýba súbor s predlohami daňových priznaní ('TRIVOKAS.APP')");
        lukonc = true;
    }
    return !lukonc;
}

bool frm_fdf::init(Arguments arguments) {
    // The point holds while the dialog is open; `unload` puts the comma back when `e_desbod` is
    // "C".
    runtime().formats.point = '.';
    if (!frm_vypocet::init(arguments)) return false;
    // A category preset by a derived form stays when no argument is given.
    cvzor = gui::text_argument(arguments, 0).value_or(cvzor);

    list_templates();
    if (lukonc) return false;

    if (const std::optional<std::string> period = gui::text_argument(arguments, 1)) {
        runtime().variables.set("gcobd", *period);
        // Must be set before a template is applied, since `name_template` ends the proposed file
        // name with it.
        cobd = text::trim(*period);
    }
    cdirvzor = frame::in_installation(runtime(), "DRSR_VZORY");
    attempt([this] { runtime().files.make_directory(fdf_directory()); });

    // The directory that goes with the output kind depends on the template.
    template_chosen();
    // `idClicked` reports clicks, not a `setChecked` from code, so the caption, texts and
    // directory of the first output kind have to be applied by hand.
    output_kind_chosen();
    // Where pages can be edited, the run button waits until `edit_page` has been used.
    if (!cmdedit.isHidden()) cmdvypocet.setEnabled(false);
    return true;
}

void frm_fdf::list_templates() {
    db::Cursor& listed = session().create_cursor(listed_templates, db::parse_fields(listed_columns));
    if (const db::Cursor* all = session().find(FdfTemplate::table)) {
        const auto in_category = [&](const db::Row& row) {
            return row.trimmed("kategoria") == text::trim(cvzor);
        };
        listed.append_all(*all, db::where(in_category), db::LongText::cut);
    }
    // A missing template table and a category without rows both leave the cursor empty and end
    // here.
    if (listed.count() == 0) {
        complain(runtime(),
                 "Chýba predloha daňových priznaní alebo je nesprávna.\r\nSkúste zaktualizovať aplikáciu !");
        lukonc = true;
    }

    cbovykaz.clear();
    for (const db::Row& row : listed.rows()) {
        const std::string vzor = row.trimmed("vzor");
        // A row with a blank `vzor` is not offered, but its XML program and client key below still
        // count for enabling the options.
        if (!vzor.empty()) cbovykaz.add_item(row.trimmed("nazov"), vzor);
        if (!row.trimmed("xmlprg").empty()) {
            xml_option_.setEnabled(true);
            if (!row.trimmed("edane").empty()) e_filing_option_.setEnabled(true);
        }
        // One such row is enough for the dialog to start on XML. `take_xml_template` enables PDF
        // again when the template actually selected is not of this sort.
        if (is_xml_only(vzor)) {
            pdf_option_.setEnabled(false);
            xml_option_.setChecked(true);
        }
    }
    cbovykaz.setCurrentIndex(0);
}

void frm_fdf::unload() {
    if (text::trim(runtime().variables.text("e_desbod")) == "C") runtime().formats.point = ',';
    for (const std::string_view alias :
         {FdfTemplate::table, FdfEscapes::alias, common_package, listed_templates, {exp_fdf.calias}}) {
        // This includes the data table of the template last chosen, whose alias `take_pdf_facts`
        // gave to the writer.
        session().close(alias);
    }
    frm_vypocet::unload();
}

void frm_fdf::do_tlac() {
    // The group filters the entries and the second argument names the table they come from. The
    // selection also reads the variant and the data alias from this dialog, which is the active
    // form at that moment.
    runtime().open_form(cmenoformrepo, {creports, crepodaba});
}

void frm_fdf::instal_dsuite() {
    install_launcher(runtime());
}

}  // namespace virmo::printing
