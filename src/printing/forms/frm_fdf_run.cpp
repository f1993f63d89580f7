// What the run button of the statutory-form dialog does.

#include <QClipboard>
#include <QGuiApplication>

#include "printing/e_filing.h"
#include "printing/forms/frm_fdf.h"
#include "printing/report_batch.h"

namespace virmo::printing {
namespace {

/// In UTF-8, unless the declaration names the application's code page.
std::string xml_bytes(const Value& document) {
    // A program that returns bytes has settled the encoding itself, so they are written unchanged.
    if (!document.is_text()) return document.bytes().data;
    const std::string& xml = document.text();
    // Looks no further than the first `>`, so a mention of the code page deeper in the document
    // does not change the encoding. Without a `>` the whole text is examined.
    const std::string_view first_tag = std::string_view(xml).substr(0, xml.find('>'));
    return text::contains_ignoring_case(first_tag, "windows-1250") ? CodePage::windows().encode(xml) : xml;
}

}  // namespace

bool frm_fdf::akcia() {
    txtdir.set_value(text::trim(cdirexp()));
    attempt([this] { runtime().files.make_directory(cdirexp()); });

    if (output_kind() == OutputKind::pdf) {
        if (lpdfreport) return reportbatchtopdf();
        export_pdf();
        return true;
    }
    const host::Notice notice(runtime().dialogs, "Generovanie XML súboru...");
    retval = write_xml();
    // A failed write shows in `retval`, while the method still returns true and no client is
    // started. After a good write the XML kind is finished, and for e-filing the hand-over decides
    // the result.
    return !retval || output_kind() == OutputKind::xml || hand_to_client();
}

std::string frm_fdf::target(std::string_view extension) const {
    // Every output shares the proposed name: `abc_2023` gives `abc_2023.fdf`, `.xml` or `.pdf`.
    const std::string name = host::path::with_extension(text::trim(txtsubor.value()), extension);
    return runtime().files.full(host::path::join(cdirexp(), name));
}

std::string frm_fdf::xml_announcement() const {
    return fmt::format("XML súbor bol vytvorený ('{}')", cxmlfile);
}

void frm_fdf::export_pdf() {
    // Must precede the writer, which works on the data that a derived form prepares here.
    fdf_before();
    exp_fdf.fdf_subor = target("fdf");
    if (exp_fdf.lfdfvzortable) {
        // Keeps the name and replaces the directory: for `out/abc_2023.fdf` the print file is
        // `out/abc-print.pdf`. Repeating the export gives the same path.
        exp_fdf.fdf_print =
            host::path::join(host::path::directory(exp_fdf.fdf_subor), host::path::name(exp_fdf.fdf_print));
    }
    retval = exp_fdf.fdf_vytvor();
}

bool frm_fdf::write_xml() {
    if (cprgxml.empty()) return false;
    const Value document = runtime().run_program(cprgxml);
    // Nothing is written for an empty document, and `cxmlfile` goes on naming the earlier file.
    if (document.is_empty()) return false;

    runtime().files.write(target("xml"), xml_bytes(document));
    // Set before the announcement, which quotes it, and used afterwards by `hand_to_client`.
    cxmlfile = target("xml");
    coznamkoniec = xml_announcement();
    return true;
}

bool frm_fdf::hand_to_client() {
    if (!cedane.empty()) {
        start_edane_win(runtime(), cedane, cxmlfile);
        return true;
    }
    if (!lexistditec) {
        const bool installs = runtime().dialogs.confirm(
            "V systéme nie sú nainštalované prostriedky, potrebné pre spustenie aplikácie eDANE/Java.\r\n"
            "Chcete ich teraz nainštalovať ?",
            host::box::error + host::box::yes_no, "Podpora FSSR");
        if (installs) instal_dsuite();
        // Nothing is handed over in this run, even when the person agrees to the installation.
        return false;
    }
    const LauncherCommand command(runtime(), cedanej, cxmlfile);
    QGuiApplication::clipboard()->setText(gui::to_qt(command.line()));
    command.start();
    return true;
}

bool frm_fdf::reportbatchtopdf() {
    if (print_mapped_pages(runtime(), exp_fdf.calias, exp_fdf.transtable, target("pdf")) == 0) {
        runtime().dialogs.message("chyba pri načítaní predlôh...");
        return false;
    }
    // Stays disabled after a successful batch until `edit_page` enables it again.
    cmdvypocet.setEnabled(false);
    runtime().programs.open_document(runtime().files.native(target("pdf")));
    return true;
}

void frm_fdf::reportbatchtoold() {
    // Unlike `reportbatchtopdf`, it ends without a message when no page was printed.
    if (print_pages_by_row(runtime(), exp_fdf.calias, nstrany, target("pdf")) == 0) return;
    runtime().programs.open_document(runtime().files.native(target("pdf")));
}

}  // namespace virmo::printing
