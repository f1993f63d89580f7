/*
 * Runs the writers that turn payroll tables and variables into an FDF file and checks the values
 * in it. A test fills a cursor or table under the name the writer looks for, calls the writer for
 * out.fdf, and then compares the raw text or the boxes that pdftk fills from it. The variables set
 * in the fixture provide the year, the dates and the employer, so a test that needs others changes
 * them before the call.
 */
#include "printing/payroll_writers.h"

#include <gmock/gmock.h>

#include "pdf_forms.h"
#include "statutory_forms/blank_form.h"
#include "suite/definition.h"
#include "support/errors.h"
#include "support/installation/installation.h"

namespace virmo::printing {
namespace {

using namespace testing;

struct PayrollWriters : Test {
    PayrollWriters() {
        // Two of the texts hold a single parenthesis. Parentheses enclose strings in FDF, so these
        // must be escaped to arrive whole. The empty e_tldat and the blanks around the name parts
        // are cases of their own.
        const db::Values variables{{"z_roc_rok", 2018},         {"m_tldat", Date(2019, 2, 7)},
                                   {"e_tldat", Date()},         {"m_tl_vyhotovil", "Účtovník"},
                                   {"m_fo_priezvisko", "Kráľ"}, {"m_fo_meno", "Ján"},
                                   {"m_fo_titul", "Ing. (SK"},  {"f_dic", "2020123456"},
                                   {"f_nazov", "Píla) "},       {"f_dopna", " s.r.o."},
                                   {"f_ulica", "Dlhá"},         {"f_cdomu", "1"},
                                   {"f_psc", "031 01"},         {"f_sidlo", "Žilina"}};
        for (const auto& [name, value] : variables) pc.variables.set(name, value);
    }

    db::Cursor& work_table(std::string_view name) {
        return pc.session.create_cursor(name, suite::definition(name).fields);
    }

    std::string written() const { return pc.files.read("out.fdf"); }

    /// Those of the fields that pdftk finds a value for.
    std::vector<std::string> boxes(std::string_view names) {
        // The blank form gets exactly the fields asked for. A name that is missing from the result
        // therefore had no value in the file.
        pc.files.write("form.pdf", sample::blank_form("Mzdy", text::list_items(names, " ")));
        return test::filled_boxes(pc.files, "form.pdf", "out.fdf");
    }

    test::Installation installation;
    // Made from the installation, so it is declared after it and destroyed before it.
    test::AppWorkstation pc = installation.workstation();
};

// A page holds two employees, so the three rows of 2018 need two pages although the table states
// one. The row of 2017 comes first to show that neither its page count nor its _dic gets into the
// head.
TEST_F(PayrollWriters, TheReportHasThePagesThatTheRowsOfItsYearNeed) {
    db::Cursor& rows = work_table("m_rhlas18_3");
    rows.append({{"rok", 2017}, {"_poc_stran", 9}, {"_dic", "old"}, {"_priez", "Vlaňajší"}});
    rows.append({{"rok", 2018},
                 {"_poc_stran", 1},
                 {"_dic", "2020"},
                 {"_rc_a", "800101"},
                 {"_priez", "Čierny"},
                 {"_uhrnpr_c", 1234},
                 {"_uhrnpr_d", "50"}});
    // Has an amount but no _rc_a, and its amount box stays empty. The next row is the opposite
    // case: with _rc_a and no amount it shows 0.
    rows.append({{"rok", 2018}, {"_priez", "Cudzí"}, {"_uhrnpr_c", 7}, {"_mes_12", "x"}});
    rows.append({{"rok", 2018}, {"_rc_a", "905101"}});

    m_fdf_rhlas18_3(pc.runtime, "out.fdf");

    EXPECT_THAT(
        boxes("PocetStran dic pocet 1.strana 1.1.2a 1.1.3a 1.1.3ad 1.2.2a 1.2.3a 1.2.4-12 2.strana 2.1.1a "
              "2.1.3a 2.2.1a 2.2.3a 3.strana"),
        ElementsAre("PocetStran=2", "dic=2020", "pocet=2", "1.strana=1", "1.1.2a=Čierny", "1.1.3a=1234",
                    "1.1.3ad=50", "1.2.2a=Cudzí", "1.2.4-12=x", "2.strana=2", "2.1.1a=905101", "2.1.3a=0"));
    EXPECT_THAT(written(), AllOf(StartsWith("%FDF-1.2\r\n%\xE2\xE3\xCF\xD3\r\n1 0 obj\r\n"),
                                 HasSubstr("/F (Hlasenie18-3-print.pdf)"), EndsWith("%%EOF\r\n")));
}

// Here the table lies on disk and is not open, so the writer has to open it. One row would fit on
// one page, but the stated two are kept. The sign of an amount goes into a box of its own, 13z,
// before the number in 13.
TEST_F(PayrollWriters, TheReportOpensItsTableAndKeepsStatedPagesThatStayEmpty) {
    pc.session.create_table("m_rhlas18_4", suite::definition("m_rhlas18_4").fields)
        ->append(
            {{"rok", 2020}, {"_poc_stran", 2}, {"_rc_a", "800101"}, {"_nedopl_z", "-"}, {"_nedopl_c", 12}});
    pc.variables.set("z_roc_rok", 2020);

    m_fdf_rhlas18_4(pc.runtime, "out.fdf");

    EXPECT_THAT(
        written(),
        AllOf(HasSubstr("<< /V (-)/T (13z)>>\r\n<< /V (12)/T (13)>>"), HasSubstr("<< /V (2)/T (strana)>>"),
              Not(HasSubstr("<< /V (3)/T (strana)>>")), HasSubstr("/F (Hlasenie19-4-print.pdf)")));
}

// Of the 60 rows the first 50 are written. Amounts are split without rounding up: 99.99 gives 99
// and 99, 120.5 gives 120 and 50. The birth date is filled in for the second row, which has no
// cis_rod, and left out for the first. An empty date prints as 00 and 0.
TEST_F(PayrollWriters, TheConfirmationHoldsFiftyEmployees) {
    db::Cursor& rows = work_table("m_rzapl17");
    rows.append({{"cis_rod", "800101/1234"}, {"d_nar", Date(1980, 1, 1)}, {"dan_roc", 99.99_d}});
    rows.append({{"d_nar", Date(1975, 3, 5)}, {"r21_nedopl", 120.5_d}});
    for (int row = 3; row <= 60; ++row) rows.append({{"t_cislo", std::to_string(row)}});

    m_fdf_rzapl18_50(pc.runtime, "out.fdf");

    EXPECT_THAT(
        boxes("pocet p14a p15 p18 1.p01_a 1.p01_b 1.p02_den 1.prok 1.p21 1.p21d 1.p25 1.p26_den 2.p02_den "
              "2.p02_rok 2.p26 2.p26d 2.p26_rok 50.p07 51.p07 pdatum_den pdatum_rok pvypracoval"),
        ElementsAre("pocet=50", "p14a=Ing. (SK", "p15=Píla) s.r.o.", "p18=03101", "1.p01_a=800101",
                    "1.p01_b=1234", "1.prok=18", "1.p21=99", "1.p21d=99", "2.p02_den=05", "2.p02_rok=1975",
                    "2.p26=120", "2.p26d=50", "2.p26_rok=19", "50.p07=50", "pdatum_den=00", "pdatum_rok=0",
                    "pvypracoval=Účtovník"));
}

// The writer must meet the missing variable before it touches the output, or a half-written file
// would replace the older one.
TEST_F(PayrollWriters, AMissingVariableLeavesTheOlderFile) {
    work_table("m_rzapl17").append();
    pc.files.write("out.fdf", "older");
    pc.variables.release("e_tldat");

    EXPECT_FAILS(m_fdf_rzapl18_50(pc.runtime, "out.fdf"), Errc::unknown_name, "e_tldat");
    EXPECT_EQ(written(), "older");
}

TEST_F(PayrollWriters, EachConfirmationNamesThePrintFormBesideIt) {
    work_table("m_rzapl17");
    // Makes the writers known to the runtime; run_payroll_writer then picks one by the name of the
    // form.
    register_payroll_writers(pc.runtime);

    for (const std::string form : {"PotvrdenieV2Pv17_P50", "PotvrdenieV2Pv18_P50"}) {
        // The print form is given with its full path, but just the file name goes into the FDF.
        EXPECT_TRUE(
            run_payroll_writer(pc.runtime, form + "-c.fdf", "out.fdf", "C:\\TEMP\\" + form + "-print.pdf"));
        EXPECT_THAT(written(), HasSubstr("/F (" + form + "-print.pdf)"));
    }
}

TEST_F(PayrollWriters, TheDeclarationsDifferInOneFieldAndUseThePayrollProgramsFunctions) {
    db::Cursor& rows = work_table("m_rvyhl17");
    rows.append({{"priezvisko", "Iný"}});
    // The declaration is for one employee, the current record, which is the row appended last.
    rows.append({{"priezvisko", "Novák"}, {"dan_zapl", 3.2_d}, {"rvyhl_psc", "811 01"}});
    // Stand for functions of the payroll program. Their results are easy to spot: Novák loses its
    // accent, and v13d becomes -- while v13 keeps the whole part 3 of 3.2.
    pc.runtime.define_program("m_upravznaky",
                              [](Arguments given) { return text::unaccented(given[0].text()); });
    pc.runtime.define_program("m_konv_znak", [](Arguments) { return "--"; });

    m_fdf_rvyhl17(pc.runtime, "out.fdf");
    const std::string older = written();
    m_fdf_rvyhl18(pc.runtime, "out.fdf");

    EXPECT_THAT(older,
                AllOf(StartsWith("%FDF-1.2\r\n%\xE2\x61\x44\xD3\r\n"), HasSubstr("<< /V (Novak)/T (v03)>>"),
                      HasSubstr("<< /V (3)/T (v13)>>\r\n<< /V (--)/T (v13d)>>"),
                      HasSubstr("<< /V (81101)/T (v20)>>"), HasSubstr("<< /V (2019)/T (v14_rok)>>")));
    // Apart from the name of the form, the newer declaration adds one field, vsplnam, directly
    // after v13d. Building the expected text from the older one proves that all the rest is equal.
    EXPECT_EQ(written(), text::replace_all(text::replace_all(older, "Pv17_1", "Pv18_1"), "(v13d)>>",
                                           "(v13d)>>\r\n<< /V ()/T (vsplnam)>>"));
}

}  // namespace
}  // namespace virmo::printing
