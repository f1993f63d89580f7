#include "printing/export_fdf.h"

#include <gmock/gmock.h>

#include "pdf_forms.h"
#include "statutory_forms/blank_form.h"
#include "statutory_forms/sample_forms.h"
#include "suite/vmtabini.h"
#include "support/installation/installation.h"

namespace virmo::printing {
namespace {

using namespace testing;

/// "r1 r2" as a template; "r1=5 r2=" as a filled one.
std::string entries(std::string_view list) {
    std::string text;
    for (const std::string& item : text::list_items(list, " ")) {
        const std::vector<std::string> parts = text::split(item + '=', "=");
        text += fmt::format("<< /V ({})/T ({})>>", parts[1], parts[0]);
    }
    return text;
}

struct ExportFdf : Test {
    ExportFdf() {
        fdf.lfdfvzortable = true;
        fdf.cspvytv = "A";
        fdf.calias = "dp";
        fdf.fdf_subor = "out.fdf";
        fdf.fdf_print = "out.pdf";
    }

    db::Cursor& table(std::string_view alias, std::string_view fields, const std::vector<db::Values>& rows) {
        db::Cursor& cursor = pc.session.create_cursor(alias, db::parse_fields(fields));
        for (const db::Values& row : rows) cursor.append(row);
        return cursor;
    }

    void use_template(const std::string& text, db::Values row = {}) {
        if (row.find("vzor") == nullptr) row.set("vzor", "Test-c.fdf");
        fdf.fdf_vzor = row.find("vzor")->text();
        const db::AreaGuard area(pc.session);
        db::Cursor& templates = *suite::vmtabini(pc.runtime, "fdf_vzory");
        templates.erase_all();
        pc.session.hide_deleted = true;
        templates.append(row.set("fdffile", text).set("pdffile", Bytes{"slovak"}));
    }

    std::string filled(const std::string& text, db::Values row = {}) {
        use_template(text, std::move(row));
        EXPECT_TRUE(fdf.fdf_vytvor());
        return pc.files.read("out.fdf");
    }

    FdfValues& object(const db::Values& values) {
        const auto ofdf = std::make_shared<FdfValues>();
        for (const auto& [name, value] : values) ofdf->set(name, value);
        pc.variables.set_object("ofdf", ofdf);
        fdf.cspvytv = "O";
        return *ofdf;
    }

    test::Installation installation;
    test::AppWorkstation pc = installation.workstation();
    export_fdf fdf{pc.runtime};
};

TEST_F(ExportFdf, EachKindOfValueReachesEveryEntryOfItsNameAndNoOther) {
    table("dp",
          "r1 N(9,2), r2 N(9,2), r3np N(9,2), ano L, nie L, d D, prazdny D, _rc_a C(9), _r1x2 C(5), xr5 C(1)",
          {{{"r1", 1234.5_d},
            {"ano", true},
            {"d", Date(2025, 3, 5)},
            {"_rc_a", " č)"},
            {"_r1x2", "a"},
            {"xr5", "b"}},
           {{"r2", 7}}});

    EXPECT_EQ(
        filled(entries("r1 r10 r2 r3np ano nie d rodne_cislo_a R1-2 xr5 r1")),
        entries(
            R"(r1=1234.50 r10 r2 r3np=0 ano=x nie d=05.03.2025 rodne_cislo_a=\226\) R1-2=a xr5=b r1=1234.50)"));
    EXPECT_EQ(filled("(Tla\\226ivo vytla\\226en\\351 z internetu) << /V () /T (prazdny)>>"),
              "(Vytla\\226en\\351 do podkladov FS SR - VIRMO) << /V (.  .)/T (prazdny)>>");
    EXPECT_EQ(filled("<< /V ()/T(r1)>>", {{"vzor", "ozn493-c.fdf"}}), "<< /V (1234.50)/T(r1)>>");
    fdf.lzdroj_tv = true;
    EXPECT_EQ(filled("<</T(r1)/V()>><</T(r10)/V()>>"), "<</T(r1)/V(1234.50)>><</T(r10)/V()>>");
}

TEST_F(ExportFdf, OlderFormsWriteTheSignApart) {
    table("dp", "r10z C(1), r9np N(5), r10 N(9,2), r11 N(9,2), priez C(9)",
          {{{"r9np", -1}, {"r10", -150}, {"r11", -2}, {"priez", "Nagy"}}});
    const std::string form = entries("r10z r9np r10 r11 priez");

    EXPECT_EQ(filled(form), entries("r10z=- r9np=-1.00 r10=150.00 r11=-2.00 priez=Nagy"));
    EXPECT_EQ(filled(form, {{"vzor", "Dph21-c.fdf"}}),
              entries("r10z r9np=-1.00 r10=-150.00 r11=-2.00 priez=Nagy"));
}

TEST_F(ExportFdf, SplitAmountsFillTwoFields) {
    table("dp", "r1 N(9,2), r2 N(9,2), r3 N(9,2)", {{{"r1", -0.45_d}, {"r2", 12.05_d}}});
    fdf.ldescisla = true;
    EXPECT_EQ(filled(entries("r1 r1d R2 r2d r3 r3d")), entries("r1=-0 r1d=45 R2=12 r2d=05 r3 r3d"));

    fdf.cdescisla = "des";
    fdf.lajnuly = true;
    EXPECT_EQ(filled(entries("r3 r3d r3des")), entries("r3=0 r3d r3des=00"));
}

TEST_F(ExportFdf, TheMapNamesFieldsByTableAndMissingTablesAreSkipped) {
    table("dp_1", "a C(3), b C(3), n N(3)", {{{"a", "a1"}, {"b", "b1"}}});
    pc.session.create_table("dp_3", db::parse_fields("a C(3), b C(3), n N(3)"))
        ->append({{"a", "a3"}, {"b", "b3"}});
    table("mapa", "pole C(10), objfdf C(10), table C(2), tlacnulu L",
          {{{"pole", "a"}, {"objfdf", "Tretia"}, {"table", "3"}},
           {{"pole", "n"}, {"table", "1"}, {"tlacnulu", true}}});
    fdf.npoctables = 3;
    fdf.transtable = "mapa";

    EXPECT_EQ(filled(entries("a Tretia b n")), entries("a=a1 Tretia=a3 b=b1b3 n=0"));
}

TEST_F(ExportFdf, RepeatedPagesTakeEveryRow) {
    db::Cursor& rows = table("dp", "m C(20)", {{{"m", "<<KID01_2>>"}}, {{"m", "b"}}, {{"m", "c"}}});
    const auto pages = [&](std::string_view page, int slots) {
        return filled("[<<KIDPAGE>>]",
                      {{"fdfkidpage", page}, {"fdfsubkid", entries("m")}, {"nsubkids", slots}});
    };
    const std::string first = entries(R"(m=\074<KID01_2>>)");

    EXPECT_EQ(pages("<< /T ()/Kids" + entries("Strana") + "<<KID01_1>><<KID01_2>>", 2),
              "[\r\n<< /T (1)/Kids" + entries("Strana=1") + first + entries("m=b") + "\r\n<< /T (2)/Kids" +
                  entries("Strana=2 m=c m") + "]");
    EXPECT_EQ(pages(entries("m"), 0),
              "[\r\n" + first + "\r\n" + entries("m=b") + "\r\n" + entries("m=c") + "]");
    EXPECT_EQ(pages(entries("m"), -1), "[" + entries("m") + "]");
    rows.erase_all();
    EXPECT_EQ(pages(entries("m"), 0), "[]");
}

TEST_F(ExportFdf, PropertiesOfTheObjectFillTheirFields) {
    object({{"_r1qx2dxa", 1234.56_d},
            {"_ano", true},
            {"_T", "š("},
            {"_r2c", 0},
            {"_r2d", "50"},
            {"_r3c", 0},
            {"_r3d", " "}});
    EXPECT_EQ(filled(entries("r1-2.a ano t r2c r3c")), entries(R"(r1-2.a=1235 ano t=\235\( r2c r3c)"));
    EXPECT_EQ(filled(entries("print")), R"(<< /V (Vytla\226en\351 do podkladov DR SR - VIRMO)/T (print)>>)");

    pc.oapp.ctypapl = "M";
    table("mapa", "pole C(10), objfdf C(10)", {{{"pole", "_t"}, {"objfdf", "Text"}}});
    fdf.transtable = "mapa";
    fdf.lupper = true;
    EXPECT_EQ(filled(entries("R2C R3C Text r2c")), entries(R"(R2C=0 R3C Text=\235\( r2c)"));
}

TEST_F(ExportFdf, APayrollTemplateGoesToItsWriterAndGetsThePrintFormOfItsLanguage) {
    object({});
    pc.runtime.define_program("m_fdf_mprehl12_3", [&](Arguments arguments) -> Value {
        pc.files.write(arguments[0].text(), "by the writer");
        return true;
    });
    const db::Values row{{"vzor", "Prehlad12-3-c.fdf"}, {"pdffile_en", Bytes{"english"}}};

    for (const auto& [language, pdf] : {std::pair{"EN", "english"}, {"DE", "slovak"}, {"SK", "slovak"}}) {
        fdf.cjazyk = language;
        EXPECT_EQ(filled("template", row), "by the writer");
        EXPECT_EQ(pc.files.read("out.pdf"), pdf);
    }
}

TEST_F(ExportFdf, ATemplateFileLeadsTheReaderToItsPrintForm) {
    table("dp", "a C(1)", {});
    fdf.lfdfvzortable = false;
    fdf.fdf_vzor = "C:\\VIRMO\\A-c.fdf";
    fdf.fdf_print = "C:\\VIRMO\\Tlač\\A-print.pdf";
    EXPECT_FALSE(fdf.fdf_vytvor());
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Chýba vzorový FDF súbor (c:\\virmo\\a-c.fdf)"));

    pc.files.write(fdf.fdf_vzor, "%\xE2\xE3\xCF\xD3 /F (A-print.pdf)");
    EXPECT_TRUE(fdf.fdf_vytvor());
    EXPECT_EQ(pc.files.read("out.fdf"),
              "%\xE2\xE3\xCF\xD3 /F (" + installation / "Tla\\304\\215/A-print.pdf)");
    EXPECT_THAT(pc.programs.started, ElementsAre(ElementsAre("xdg-open", installation / "out.fdf")));
}

TEST_F(ExportFdf, WithoutDataOrTemplateNothingIsWrittenAndWithoutTheReaderTheResultIsFalse) {
    use_template("text");
    EXPECT_FALSE(fdf.fdf_vytvor());
    fdf.cspvytv = "O";
    EXPECT_FALSE(fdf.fdf_vytvor());
    object({});
    use_template("");
    EXPECT_FALSE(fdf.fdf_vytvor());
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Chyba pri načítaní predlohy PDF"));
    EXPECT_FALSE(pc.files.is_file("out.fdf"));

    use_template("text");
    fdf.lspustiacrobat = false;
    EXPECT_FALSE(fdf.fdf_vytvor());
    EXPECT_EQ(pc.files.read("out.fdf"), "text");
    EXPECT_THAT(pc.programs.started, IsEmpty());
}

TEST_F(ExportFdf, PdftkShowsEverySlovakLetterOnTheForm) {
    const std::string small = "áäčďéíĺľňóôŕšťúýž", capital = text::upper(small);
    FdfDocument form(pc.files, "blank.fdf", FdfDocument::Layout::value_first);
    for (const std::string_view name : {"male", "velke", "firma"}) form.add(name, "");
    form.finish({"out.pdf", "00", "00"});
    object({{"_male", small}, {"_velke", capital}, {"_firma", "A) B\\ (C"}});
    filled(CodePage::windows().decode(pc.files.read("blank.fdf")));
    pc.files.write("out.pdf", sample::blank_form("Abeceda", {"male", "velke", "firma"}));

    EXPECT_THAT(test::filled_boxes(pc.files, "out.pdf", "out.fdf"),
                ElementsAre("male=" + small, "velke=" + capital, "firma=A) B\\ (C"));
}

TEST_F(ExportFdf, PdftkPutsTheRowsOfRepeatedPagesIntoTheirSlots) {
    sample::install_sample_forms(pc.runtime);
    sample::register_sample_forms(pc.runtime);
    pc.runtime.execute("DO trivokas WITH 'FDF_VZORY'\nDO zozn_data WITH .T.");
    fdf.fdf_vzor = "Zoznam25-c.fdf";
    fdf.calias = "zozn";
    ASSERT_TRUE(fdf.fdf_vytvor());

    EXPECT_THAT(test::filled_boxes(pc.files, "out.pdf", "out.fdf"),
                ElementsAre("nazov=Ťažba a kŕmne zmesi (Ľubeľa), s.r.o.", "1.Strana=1",
                            "1.1.meno=Ľudovít Štúr", "1.1.suma=1815.10", "1.2.meno=Žofia Ďurčová",
                            "1.2.suma=920.00", "2.Strana=2", "2.1.meno=Soňa Kováčiková", "2.1.suma=0.45"));
}

}  // namespace
}  // namespace virmo::printing
