#include "printing/forms/frm_fdf.h"

#include <gmock/gmock.h>

#include <QClipboard>
#include <QGuiApplication>

#include "../pdf_forms.h"
#include "statutory_forms/sample_forms.h"
#include "support/installation/installation.h"
#include "support/qt/desk.h"

namespace virmo::printing {
namespace {

using namespace testing;

/// A concrete form as the suite's modules make them.
struct Return : frm_fdf {
    using frm_fdf::frm_fdf;

    void fdf_before() override { runtime().run_program(cprgtable, {true}); }
    void fdf_after() override {
        ++fills;
        fail(Errc::unsupported, "A failure that nobody is told of");
    }

    int fills = 0;
};

struct StatutoryDialog : test::WithQt, Test {
    StatutoryDialog() {
        sample::install_sample_forms(pc.runtime);
        sample::register_sample_forms(pc.runtime);
        pc.oapp.ctypapl = "U";
        pc.variables.set("e_edane", "dane.example");
        pc.variables.set("e_edanej", "klient.jnlp");
        pc.runtime.error_handler = [](const Error& error) { ADD_FAILURE() << error.what(); };
    }

    bool open(std::string_view category = "UKAZKA") {
        return form.start(std::vector<Value>{category, "12.2025"});
    }

    void choose_template(int position) {
        form.cbovykaz.setFocus();
        while (form.cbovykaz.currentIndex() < position) test::press(form.cbovykaz, Qt::Key_Down);
        while (form.cbovykaz.currentIndex() > position) test::press(form.cbovykaz, Qt::Key_Up);
    }

    /// Gives its path on the machine.
    std::string install_program(const std::string& path) {
        test::write_file(installation.drives / ("c/" + path), "");
        return installation.drives / ("c/" + path);
    }

    test::Installation installation;
    test::AppWorkstation pc = installation.workstation();
    Return form{pc.runtime};
    const std::string xml_file = installation / "DU_XML/Oznamenie25_12.xml";
};

TEST_F(StatutoryDialog, FillsThePdfFormAndOpensIt) {
    pc.variables.set("e_desbod", "C");
    pc.runtime.formats.point = ',';
    ASSERT_TRUE(open());
    EXPECT_EQ(pc.runtime.formats.point, '.');
    EXPECT_EQ(pc.variables.text("gcobd"), "12.2025");
    test::screenshot(form, "frm_fdf");

    test::click(form, "Export PDF");

    const std::string fdf = "C:\\TEMP\\VIRMO_PDF\\Oznamenie25_12.fdf";
    EXPECT_THAT(test::filled_boxes(pc.files, "C:\\TEMP\\VIRMO_PDF\\Oznamenie25-print.pdf", fdf),
                ElementsAre("nazov=Ťažba a kŕmne zmesi (Ľubeľa), s.r.o.", "obec=Čierna Lehôtka pri Hôrke",
                            "datum=05.03.2025", "opravne=x", "r1z=-", "r1=150.00", "r1-2=1234.50",
                            "print=Vytlačené do podkladov FS SR - VIRMO"));
    EXPECT_THAT(pc.programs.started, ElementsAre(ElementsAre("xdg-open", pc.files.native(fdf))));
    EXPECT_EQ(form.fills, 1);
    EXPECT_EQ(pc.dialogs.notices.back(), "FDF súbor bol vytvorený...");

    test::click(form, "Storno");
    EXPECT_THAT(pc.session.aliases(), IsEmpty());
    EXPECT_EQ(pc.runtime.formats.point, ',');
}

TEST_F(StatutoryDialog, WritesXmlIntoTheChosenDirectoryUnlessThereIsNone) {
    ASSERT_TRUE(open());
    test::click(form, "XML");
    test::screenshot(form, "frm_fdf_xml");
    pc.dialogs.choices = {"D:\\DANE"};
    test::click(form, "...");
    test::type(form.txtsubor, "marec");
    test::click(form, "Export XML");

    EXPECT_THAT(
        test::output_of({"xmllint", "--xpath", "string(//obec)", pc.files.native("D:\\DANE\\marec.xml")}),
        StartsWith("Čierna Lehôtka pri Hôrke"));

    pc.runtime.define_program("ozn_xml", [](Arguments) { return ""; });
    test::type(form.txtsubor, "april");
    test::click(form, "Export XML");
    EXPECT_FALSE(pc.files.is_file("D:\\DANE\\april.xml"));
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("XML súbor bol vytvorený ('D:\\DANE\\marec.xml')"));
    EXPECT_FALSE(pc.dialogs.notice_showing);
}

TEST_F(StatutoryDialog, OffersOnlyTheOutputKindsOfTheTemplate) {
    const auto enabled = [](const Return& dialog) {
        std::string kinds;
        for (const QAbstractButton* option : dialog.opgco.buttons()) kinds += option->isEnabled() ? '+' : '-';
        return kinds;
    };
    ASSERT_TRUE(open());
    EXPECT_EQ(enabled(form), "+++");
    choose_template(1);
    EXPECT_EQ(enabled(form), "+--");
    form.release();

    Return summary(pc.runtime);
    ASSERT_TRUE(summary.start(std::vector<Value>{"SUHRN"}));
    EXPECT_EQ(enabled(summary), "-+-");
    EXPECT_EQ(summary.cmdvypocet.caption(), "Export XML");
}

TEST_F(StatutoryDialog, DoesNotOpenWithoutTemplates) {
    EXPECT_FALSE(open("UKAZ"));
    pc.files.remove("trivokas.app");
    EXPECT_FALSE(Return(pc.runtime).start());

    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(StartsWith("Chýba predloha daňových priznaní"),
                                                StartsWith("Chýba súbor s predlohami")));
}

TEST_F(StatutoryDialog, HandsTheXmlToTheWindowsClientThroughABrowser) {
    ASSERT_TRUE(open());
    test::click(form, "eDane");
    test::screenshot(form, "frm_fdf_edane");
    test::click(form, "eDane/Win");
    EXPECT_THAT(pc.dialogs.texts(),
                ElementsAre(StartsWith("Problém so spustením programu Internet Explorer")));
    EXPECT_TRUE(pc.files.is_file(form.cxmlfile));

    install_program("Program Files/Internet Explorer/iexplore.exe");
    const std::string edge = install_program("Program Files/Microsoft/Edge/Application/msedge.exe");
    test::click(form, "eDane/Win");
    EXPECT_THAT(pc.programs.started,
                ElementsAre(ElementsAre(
                    edge, "https://dane.example/win/prod/install/DRSR.Win.DP.DRKlient.application?OZN25=" +
                              xml_file)));
}

TEST_F(StatutoryDialog, PrefersTheJavaClientWhenTheLauncherIsInstalled) {
    const std::string launcher = install_program("Program Files (x86)/Ditec/DLauncher2/dLauncher2.exe");
    const std::string descriptor = "ditec-dlauncher2s://dane.example/java/prod/install/klient.jnlp";
    ASSERT_TRUE(open());
    test::click(form, "eDane");
    test::click(form, "eDane/Java");

    EXPECT_THAT(pc.programs.started,
                ElementsAre(ElementsAre(launcher, descriptor, "--", "OZNv25", xml_file)));
    EXPECT_THAT(gui::from_qt(QGuiApplication::clipboard()->text()),
                EndsWith("dLauncher2.exe " + descriptor + " -- \"OZNv25\" \"" + xml_file + '"'));

    pc.programs.succeeds = false;
    test::click(form, "eDane/Java");
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(EndsWith("Export sa neuskutoční...")));

    choose_template(1);
    choose_template(0);
    EXPECT_EQ(form.cmdvypocet.caption(), "eDane/Win");
}

TEST_F(StatutoryDialog, OffersToInstallAMissingLauncher) {
    pc.session.open_private("trivokas.app")->set_all({{"edane", ""}});
    pc.variables.set("e_egov", "portal.example");
    ASSERT_TRUE(open());
    test::click(form, "eDane");

    pc.dialogs.answers = {host::Button::no, host::Button::yes};
    EXPECT_FALSE(form.run());
    EXPECT_THAT(pc.network.calls, IsEmpty());
    EXPECT_FALSE(form.run());
    EXPECT_THAT(pc.network.calls, Contains("portal.example:443"));
    EXPECT_TRUE(pc.files.is_file(form.cxmlfile));
    EXPECT_THAT(pc.programs.started, IsEmpty());
}

struct PrintedForm : StatutoryDialog {
    PrintedForm() {
        pc.session.open_private("trivokas.app")
            ->set_all({{"kategoria", "DPF19B"}}, db::where("calias", "vykaz"));
    }

    std::vector<std::string> printed_lines() const {
        const std::string text = test::output_of({"pdftotext", "-raw", pdf, "-"});
        return text::list_items(text::replace_all(text, "\f", "\n"), "\n");
    }

    const std::string pdf = installation / "DU_TLACIVA/Vykaz25_PRINT_12.pdf";
};

TEST_F(PrintedForm, IsEditedAndThenPrintedPageByPageIntoOnePdf) {
    std::vector<Value> given;
    const auto remember = [&](Arguments arguments) {
        given.assign(arguments.begin(), arguments.end());
        return true;
    };
    pc.runtime.define_form("U_DPF18B_2", remember);
    pc.runtime.define_form("e_reposa", remember);
    form.cbostrany.show();
    form.cmdedit.show();
    ASSERT_TRUE(open("DPF19B"));
    test::screenshot(form, "frm_fdf_pages");
    EXPECT_FALSE(form.cmdvypocet.isEnabled());

    test::click(form.cmdtlac);
    EXPECT_THAT(given, ElementsAre("VYK", "ucetrepo"));
    form.cbostrany.setCurrentText("Strana  2");
    test::click(form, "Upraviť");
    EXPECT_THAT(given, ElementsAre(form.height() - 5, "vykaz_data"));

    test::click(form, "Export PDF");
    EXPECT_THAT(printed_lines(),
                ElementsAre("Ukážkový výkaz, strana 1", StartsWith("Ťažba"), "Ukážkový výkaz, strana 2",
                            StartsWith("Ľudovít"), StartsWith("Žofia"), StartsWith("Soňa")));
    EXPECT_THAT(pc.programs.started, ElementsAre(ElementsAre("xdg-open", pdf)));
    EXPECT_FALSE(form.cmdvypocet.isEnabled());
}

TEST_F(PrintedForm, LeavesOutPagesWithoutDataAndOpensNothingWhenNoneIsLeft) {
    ASSERT_TRUE(open("DPF19B"));
    EXPECT_FALSE(form.run());
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("chyba pri načítaní predlôh..."));
    EXPECT_THAT(pc.programs.started, IsEmpty());

    pc.runtime.run_program("vykaz_data", {true});
    pc.session.close("vykaz_2");
    EXPECT_TRUE(form.run());
    EXPECT_THAT(printed_lines(), ElementsAre("Ukážkový výkaz, strana 1", StartsWith("Ťažba")));
}

TEST_F(PrintedForm, TheOlderBatchPrintsAllPagesForEachRow) {
    ASSERT_TRUE(open("DPF19B"));
    db::Cursor& rows =
        pc.session.create_cursor("vykaz_1", db::parse_fields("nazov C(5), meno C(5), suma N(5)"));
    rows.append({{"nazov", "A"}, {"meno", "a"}});
    rows.append({{"nazov", "B"}, {"meno", "b"}});
    pc.files.make_directory("DU_TLACIVA");

    form.reportbatchtoold();

    EXPECT_THAT(printed_lines(), ElementsAre(_, "A", _, StartsWith("a"), _, "B", _, StartsWith("b")));
    EXPECT_EQ(pc.session.find("vykaz_1"), nullptr);
}

}  // namespace
}  // namespace virmo::printing
