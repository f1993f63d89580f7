#pragma once

#include <QButtonGroup>
#include <QRadioButton>

#include "printing/export_fdf.h"
#include "suite/forms/frm_vypocet.h"

namespace virmo::printing {

/// The dialog that exports a statutory form as a PDF, as XML, or to an e-filing client. It is opened with the
/// category of its templates and the period. A concrete form derives from it and prepares its data in
/// `fdf_before`; one that overrides `load`, `init` or `unload` calls the one here.
class frm_fdf : public suite::frm_vypocet {
public:
    enum class OutputKind { pdf = 1, xml, e_filing };

    explicit frm_fdf(runtime::Runtime& runtime, std::string name = "frm_fdf",
                     gui::DataSession data = gui::DataSession::shared);

    std::string cvzor;                       ///< the category whose templates are listed
    std::string cobd;                        ///< the period, which ends the proposed file name
    std::string cdirvzor;                    ///< the directory of template files
    std::string csubvzor;                    ///< name of the chosen template
    int nstrany = 0;                         ///< number of pages in the page editor
    std::string czozstran;                   ///< those pages, separated by commas; empty for all
    std::string ckateg;                      ///< key of the page forms
    std::string cprgtable;                   ///< the template's data program
    std::string cprgxml;                     ///< its XML function
    std::string cedane;                      ///< its query key for eDane/Win
    std::string cedanej;                     ///< its form identifier for eDane/Java
    std::string cxmlfile;                    ///< the XML file last written
    std::string creports;                    ///< the template's report group; empty for none
    std::string crepodaba = "ucetrepo";      ///< the report list
    std::string cmenoformrepo = "e_reposa";  ///< the report-selection form
    bool lukonc = false;                     ///< the dialog cannot work, and does not open
    bool lpdfreport = false;                 ///< the chosen template is printed from reports
    bool lexistditec = false;                ///< the signing launcher was found

    QButtonGroup opgco;               ///< the output kinds, by `OutputKind`
    suite::cbocombobox cbovykaz;      ///< the template
    suite::txttextbox txtdir;         ///< the output directory
    suite::cmdvyber cmddir;           ///< picks it
    suite::txttextbox txtsubor;       ///< the file's name without its extension
    suite::cbocombobox cbostrany;     ///< the page to edit; hidden unless the concrete form shows it
    suite::cmdcommandbutton cmdedit;  ///< edits that page; hidden likewise
    suite::cmdcommandbutton cmdtlac;  ///< prints the template's reports
    export_fdf exp_fdf;               ///< the FDF writer

    OutputKind output_kind() const { return static_cast<OutputKind>(opgco.checkedId()); }
    /// The output directory.
    std::string cdirexp() const { return txtdir.value(); }

    /// Opens the report selection.
    void do_tlac();
    /// Installs the signing launcher.
    void instal_dsuite();
    /// Prints the pages that the field map lists into one PDF and opens it. False when there is no page.
    bool reportbatchtopdf();
    /// The older batch: all pages for each row of the first data table.
    void reportbatchtoold();

protected:
    /// Prepares the data tables or the object `ofdf` for an FDF export.
    virtual void fdf_before() {}
    /// Runs once the FDF file is written. Its failure is ignored.
    virtual void fdf_after() {}

    bool load() override;
    bool init(Arguments arguments) override;
    void unload() override;
    /// Writes the output of the chosen kind into the chosen directory.
    bool akcia() override;

private:
    static bool is_xml_only(std::string_view vzor) { return text::contains(vzor, "_xml"); }
    /// Where FDF files go unless the user says otherwise.
    std::string fdf_directory() const;

    void add_options(QBoxLayout& row);
    void lay_out();
    void expose_properties();

    // The choices, in frm_fdf_choices.cpp.
    void list_templates();
    void output_kind_chosen();
    void template_chosen();
    void take_pdf_template();
    void take_xml_template();
    void take_pdf_facts(const db::Row& row);
    void name_template(std::string vzor);
    void name_e_filing_client();
    void list_pages();
    void choose_directory();
    void edit_page();

    // The run, in frm_fdf_run.cpp.
    std::string target(std::string_view extension) const;
    std::string xml_announcement() const;
    void export_pdf();
    bool write_xml();
    bool hand_to_client();

    QRadioButton pdf_option_{"PDF"}, xml_option_{"XML"}, e_filing_option_{"eDane"};
    /// The caption over the output directory.
    suite::lbllabel lbllabel1_{"Zvoľte adresár, do ktorého chcete vytvoriť súbor"};
    /// The caption over the file's name.
    suite::lbllabel lbllabel3_{"Meno cieľového súboru s údajmi"};
};

}  // namespace virmo::printing
