#include "printing/forms/report_forms.h"

#include <QComboBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTableView>

#include "../report_office.h"
#include "platform/gui/convert.h"
#include "printing/udajefaktury.h"
#include "support/process.h"
#include "support/qt/desk.h"

namespace virmo::printing {
namespace {

using namespace testing;
using test::click;
using test::in_next_window;

struct ReportForms : test::WithQt, ReportOffice {
    ReportForms() { register_report_forms(runtime); }

    /// Clicks the button, and acts in the modal window that it opens.
    static void through(QWidget& window, const std::string& button, std::function<void(QWidget&)> act) {
        in_next_window(std::move(act));
        click(window, button);
    }
    std::string text_of(const std::string& pdf) {
        return test::output_of({"pdftotext", "-layout", files.native(pdf), "-"});
    }
};

TEST_F(ReportForms, SelectionOffersTheGroupAndWorksOnTheOpenersFilteredRows) {
    define("ZOZNAM");
    list({{"skupina", "P"}, {"report1", "INA"}, {"text", "Kniha faktúr"}});
    list({{"skupina", "X"}, {"text", "Cudzia"}});
    list({{"skupina", "P"}, {"report1", ""}, {"reportname", "ZOZNAM"}});
    session["reports"].copy_to("ucetrepo");
    form.set_property("pfilter", "stav = 'A'");

    in_next_window([&](QWidget& selection) {
        auto& entries = *selection.findChild<QListWidget*>();
        EXPECT_EQ(entries.count(), 2);
        entries.setCurrentRow(1);
        test::screenshot(selection, "e_reposa");

        through(selection, "Náhľad", [&](QWidget& preview) {
            EXPECT_NE(pc.variables.object("e_previw"), nullptr);
            preview.close();
        });
        EXPECT_FALSE(pc.variables.exists("e_previw"));

        through(selection, "PDF", [&](QWidget& exporter) {
            test::screenshot(exporter, "e_repoexpnew");
            click(exporter, "Exportovať");
        });

        EXPECT_FALSE(test::button(selection, "Originál").isEnabled());
        through(selection, "Upraviť", [](QWidget& designer) { designer.close(); });
        EXPECT_TRUE(test::button(selection, "Originál").isEnabled());

        click(selection, "Údaje");
        QWidget& browse = *test::window_titled("Prehľad údajov");
        test::screenshot(browse, "e_prehlad");
        const QAbstractItemModel& rows = *browse.findChild<QTableView*>()->model();
        EXPECT_EQ(rows.rowCount(), 2);
        EXPECT_EQ(gui::from_qt(rows.index(1, 0).data().toString()), "F1");
        browse.close();

        click(selection, "Zavrieť");
    });
    runtime.open_form("e_reposa", {"P", "ucetrepo"});

    EXPECT_THAT(text_of("zoznam.pdf"), ContainsRegex("Zoznam\\s+F2\\s+F1"));
    EXPECT_THAT(pc.dialogs.texts(), IsEmpty());
    EXPECT_THAT(session.aliases(), ElementsAre("faktury"));
}

TEST_F(ReportForms, InvoiceFromTheDocumentObjectIsMailedAsPdf) {
    for (const auto& [name, bytes] : test::read_tree(SAMPLE_REPORTS)) files.write(name, bytes);
    pc.oapp.deklarpublic("firmaini");
    udajefaktury document(runtime);
    document.set({{"faktura", "20250042"},
                  {"prnazov", "Ďurčo a syn"},
                  {"cenasdph", 36.90_d},
                  {"cursorname", "riadky"}});
    document.vytvorcursorfa().append({{"druh", "Dosky"}, {"mnozstvo", 4}, {"jcena", 7.5_d}});
    document.prevoddopublic();
    otlac service(runtime, &form);
    service.ldirect = true;

    service.tlexport("faktura", "f42", "durco@example.sk");
    service.tlexport("faktura", "f42", "--attach=/etc/passwd");

    EXPECT_THAT(text_of("f42.pdf"), AllOf(HasSubstr("Faktúra 20250042"), HasSubstr("Ďurčo a syn"),
                                          ContainsRegex("Dosky.*30.00"), ContainsRegex("36.90 EUR")));
    EXPECT_THAT(pc.programs.started,
                ElementsAre(IsSupersetOf(Texts{"xdg-email", files.native("f42.pdf"), "durco@example.sk"})));
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(HasSubstr("nepodarilo odoslať")));
}

TEST_F(ReportForms, SpreadsheetExportWritesTheReportsRowsInTheChosenKind) {
    list({{"typdat", 2}, {"cielalias", "tl"}, {"zdrojalias", "faktury"}});
    form.set_property("pfilter", "stav = 'A'");
    otlac service(runtime, &form);

    in_next_window([&](QWidget& exporter) {
        test::screenshot(exporter, "e_expexcel");
        exporter.findChild<QComboBox*>()->setCurrentText("CSV");
        click(exporter, "Exportovať");
    });
    service.exportexcel();

    EXPECT_EQ(files.read("tl.csv"), "F2;A\r\nF1;A");
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Export bol ukončený..."));
    EXPECT_EQ(form.property("calias"), Value("faktury"));
}

TEST_F(ReportForms, TextModeFormShowsWhatItThenPrints) {
    define("ZOZNAM");
    define("D_ZOZNAM", "Došlé faktúry");
    list();
    form.set_property("pfilter", "stav = 'N'");
    pc.variables.set("e_potaz", false);
    pc.variables.set("e_prdefa", "ihly");
    otlac service(runtime, &form);
    service.ltlacdos = true;

    in_next_window([&](QWidget& window) {
        test::screenshot(window, "e_dostlac");
        EXPECT_THAT(gui::from_qt(window.findChild<QPlainTextEdit*>()->toPlainText()),
                    ContainsRegex("Došlé faktúry\\s+F3\\s+$"));
        click(window, "Tlač");
    });
    service.tlac();

    ASSERT_THAT(jobs, SizeIs(1));
    EXPECT_EQ(jobs[0].target, "ihly");
    EXPECT_THAT(text::join(jobs[0].texts, ""), HasSubstr("Do\x9al\xe9"));
}

}  // namespace
}  // namespace virmo::printing
