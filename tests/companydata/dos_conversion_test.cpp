/*
 * Converts small DOS books into the tables of an installed company and checks the resulting rows,
 * keys and failures. `dos` writes the source tables, `_dosconvdbf` makes converted copies of them,
 * `_dosimport`, `_dossklad` and `_dosmzdy` work on those copies for the books, the warehouse and
 * payroll, and `_dosappend` puts the result into the company. The tests call these steps singly or
 * twice where they check what a step leaves behind. Source rows are texts with `|` between the
 * fields, and fields missing at the end stay empty.
 */
#include "company_fixture.h"
#include "companydata/pdata.h"
#include "support/dos_table.h"
#include "support/errors.h"

namespace virmo::companydata {
namespace {

using Lines = std::vector<std::string>;

// Ends with a comma because other fields always follow it here. `movement` has none, as it also
// serves alone, and `sale` therefore starts with one.
constexpr const char* document = "datum D 8, doklad C 10, faktura C 10, ";
// `f_doklad` and `f_datum` come early so that a short row can reach them: `50.00||DF1|20231228`
// after the partner sets psum23t, leaves pdan5d empty and points to invoice DF1.
constexpr const char* vat_amounts =
    "partner C 3, psum23t N 10 2, pdan5d N 10 2, f_doklad C 10, f_datum D 8, psum5t N 10 2, psum5d N 10 2, "
    "psum23d N 10 2, psum0 N 10 2, pdan5t N 10 2, pdan23t N 10 2, pdan23d N 10 2";
constexpr const char* movement =
    "datum D 8, dod_list C 10, partner C 3, pr_vyd C 1, mnozstvo N 10 3, nak_cena N 10 2";
constexpr const char* sale = ", pr_cena N 10 2, pr_cenadph N 10 2, druh_poh C 2, zlavap N 5 2, stredisko C 3";

/// A small DOS company in `C:\ZALDOS`, about to go into the installed one, which begins with 2024.
class DosConversion : public testing::Test {
protected:
    explicit DosConversion(const std::string& kind = "P") : pc(installation.at_company({.kind = kind})) {
        // The path ends in a space, which the conversion has to cope with.
        conversion._doszdroj = "C:\\ZALDOS ";
        conversion.cwinadr = company;
        conversion.aktrok = 2024;

        const std::string start = document;
        dos("KNIHA_OF", start + "odberatel C 3, nazov C 30, cena N 10 2",
            {"20231220|OF1|2301|123|Vlaňajšia|120.50", "20240110|OF2|2401|7|Tohtoročná|240.00"});
        dos("KNIHA_DF", start + "dodavatel C 3, nazov C 30, cena N 10 2", {"20231228|DF1|X9|7|Nákup|60.25"});
        // Invoice OF1 of 120.50 is paid in two parts, 20.50 before the first year of the new
        // company and 100.00 in it. Only the earlier part is expected in `uhradyof`.
        dos("UHR_OF", start + "odberatel C 3, uhrada N 10 2, dal N 10 2, ucet_pr N 10 2",
            {"20231230|B1|2301|123|20.50|20.50|20.50", "20240105|B2|2301|123|100.00|100.00|100.00"});
        // PS  1 occurs once without a partner and once with 123, which makes two documents of it.
        // The row that starts with `~` must not come through.
        dos("P_DENNIK", start + "partner C 3, ucet C 6, ma_dat N 10 2, dal N 10 2, nazov C 5",
            {"20240101|PS  1|||211|500.00", "20240101|PS  1||123|701||500.00", "~20240102|ZLE|||211|9.00",
             "20240110|OF2|2401|7|311|240.00", "20240110|OF2|2401|7|602||240.00"});
        dos("J_DENNIK",
            start + "partner C 3, nazov C 30, hot_pr N 10 2, hot_vyd N 10 2, ucet_pr N 10 2, ucet_vyd N 10 2",
            {"20240101|PS  1|||Pokladňa|500.00", "20240101|B0|||Pociatocny stav banky|||900.00",
             "20240203|V1|X9|7|Výber||10.25||50.00"});
    }

    void dos(const std::string& name, const std::string& fields, const Lines& rows) {
        test::write_dos_table(installation.drives / ("c/ZALDOS/" + name + ".DBF"), fields, rows);
    }
    // The order is fixed: the import needs the converted copies, and the append needs what the
    // import has made of them.
    void convert() {
        conversion._dosconvdbf();
        conversion._dosimport();
        conversion._dosappend();
    }
    Lines rows(const std::string& table, std::string_view fields = {}) {
        return lines_of(*pc.session.open_private(host::path::join(company, table + ".dbf")), fields);
    }

    static constexpr const char* company = "C:\\VIRMO\\FIRMA";
    test::Installation installation;
    test::AppWorkstation pc;
    pdata conversion{pc.runtime};
};

class SingleEntryDosConversion : public DosConversion {
protected:
    SingleEntryDosConversion() : DosConversion("J") {}
};

TEST_F(DosConversion, EveryRowOfTheBooksGetsTheKeyOfItsDocument) {
    dos("DPH", std::string(document) + vat_amounts,
        {"20240115|OF2|2401|7", "20240120|B7|X9|7|50.00||DF1|20231228",
         "20240121|B8|X8|||1.00|DF8|20240121"});
    dos("DPH_DF", std::string(document) + vat_amounts, {"20240125|DF5|X5|7|30.00"});

    conversion._dosconvdbf();
    conversion._dosimport();
    conversion._dosimport();  // must not add the earlier years and the VAT copies twice
    EXPECT_EQ(pc.session["doklady"].text("pdoklad").size(), 14U);
    conversion._dosappend();

    // Partner 7 becomes 07 and 123 becomes 0123. Documents from before 2024 get `zakltyp` U and
    // opening balances P. OF2 takes its second date, 2024-01-15, from its VAT row.
    EXPECT_THAT(rows("doklady", "pdoklad, doklad, datum, datumzdpln, partner, typobratu, zakltyp"),
                ElementsAre("1|OF1|2023-12-20||0123|OF01|U", "2|OF2|2024-01-10|2024-01-15|07|OF01|",
                            "3|DF1|2023-12-28|2023-12-28|07|DF01|U", "4|PS  1|2024-01-01||||P",
                            "5|PS  1|2024-01-01||0123||P", "6|B1|2023-12-30||0123||U",
                            "7|B7|2024-01-20|2024-01-20|07||", "8|B8|2024-01-21|2024-01-21|||",
                            "9|DF5|2024-01-25|2024-01-25|07||"));
    // The rows of the DOS journal come first, and the entries made for earlier years continue
    // their numbering: invoice OF1, invoice DF1 and the payment of 20.50.
    EXPECT_THAT(rows("pdennik", "primkey, pdoklad, ucet, ma_dat, dal, nazov"),
                ElementsAre("1|4|211|500.00|0.00|", "2|5|701|0.00|500.00|", "3|2|311|240.00|0.00|",
                            "4|2|602|0.00|240.00|", "5|1|311|120.50|0.00|Vlaňajšia",
                            "6|3|321|0.00|60.25|Nákup", "7|6|311|0.00|20.50|Úhrada OF"));
    EXPECT_THAT(rows("podbfakt", "primkey, pdoklad, cena"), ElementsAre("1|1|120.50", "2|2|240.00"));
    EXPECT_THAT(rows("pdodfakt", "primkey, pdoklad, cena"), ElementsAre("1|3|60.25"));
    EXPECT_THAT(rows("uhradyof", "doklad, odberatel, uhrada"), ElementsAre("B1|0123|20.50"));
    // VAT row B7 names DF1 of 2023-12-28, which is document 3, so its 50.00 appears a second time
    // there, as type Q. B8 names DF8, which is in no book, and gets no such copy.
    EXPECT_THAT(rows("pdph", "primkey, pdoklad, typ, psum23t"),
                ElementsAre("1|2|Y|0.00", "2|7|V|50.00", "3|8|V|0.00", "4|9|N|30.00", "5|3|Q|50.00"));
    // A document key is 14 characters wide with the number at the right, hence the 13 spaces
    // before the 2.
    EXPECT_EQ(pc.open("pdennik").count(db::where("pdoklad", "             2")), 2);
}

TEST_F(SingleEntryDosConversion, GivesTheCashJournalItsTypesAndTheChartItsTree) {
    dos("J_OSNOVA", "znak C 6, nazov_uctu C 40, int_sym C 2",
        {"PR|" + std::string(test::slovak_small) + "|*", "PRO1|" + std::string(test::slovak_capital),
         "VY-Q1|Odpis", "NSP|Hlava|*", "NSP+|Vklad"});
    convert();

    // PS  1 moves only cash and gets PK01; V1 moves both cash and bank money and gets VU01. The
    // payment from the year before follows as a fourth row without a type.
    EXPECT_THAT(rows("jdennik", "primkey, pdoklad, typobratu, zakltyp, hot_pr, hot_vyd, ucet_pr, ucet_vyd"),
                ElementsAre("1|4|PK01|P|500.00|0.00|0.00|0.00", "2|5|VU01|P|0.00|0.00|900.00|0.00",
                            "3|6|VU01||0.00|10.25|0.00|50.00", "4|7||U|0.00|0.00|20.50|0.00"));
    EXPECT_THAT(rows("doklady", "doklad, zakltyp"),
                ElementsAre("OF1|", "OF2|", "DF1|", "PS  1|P", "B0|P", "V1|", "B1|U"));
    // The parent is a leading part of the sign: PRO1 goes under PR_ and NSP+ under NSP_. VY-Q1
    // gets VY_ even though the source list has no such row.
    EXPECT_THAT(rows("josnova", "key, parent, nazov"),
                ElementsAre("PR_|0_|áäčďéíĺľňóôŕšťúýž", "PRO1_|PR_|ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ", "VY-Q1_|VY_|Odpis",
                            "NSP_|0_|Hlava", "NSP+_|NSP_|Vklad"));
    const db::Cursor& chart = pc.open("josnova");
    EXPECT_THAT(lines_of(chart, "znak", db::where("nesuvisiac", true)), ElementsAre("VY-Q1", "NSP+"));
    EXPECT_THAT(lines_of(chart, "znak", db::where("nepenazny", true)), ElementsAre("PRO1", "VY-Q1"));
    EXPECT_FALSE(pc.files.is_file("convdoswin\\pdennik.dbf"));
}

TEST_F(DosConversion, CodeListsKeepTheirLettersGetTreesAndLoseOnlyDuplicates) {
    // The first row with code 7 is kept and the two later ones go to `delpartner`. The row without
    // a code is no duplicate and stays.
    dos("PARTNER", "partner C 3, nazov C 40",
        {"7|" + std::string(test::slovak_small), "123|" + std::string(test::slovak_capital), "7|Znova",
         "|Nikto", "7|Do tretice"});
    dos("STREDIS", "stredisko C 3", {"2", "12", "1", "11"});
    dos("STREDISM", "cis_str C 3", {"21", "2"});
    dos("SKL_SKUP", "skupina C 5", {"12345", "1234"});
    // A code list without rows leaves the company's own entries alone, so NASA survives, while a
    // chart whose single row starts with `~` comes out empty.
    dos("ZAKAZKA", "zakazka C 8", {});
    dos("OSNOVA", "ucet C 6", {"~211"});
    pc.open("zakazka").append({{"zakazka", "NASA"}});
    convert();

    EXPECT_THAT(rows("partner", "partner, nazov"),
                ElementsAre("07|áäčďéíĺľňóôŕšťúýž", "0123|ÁÄČĎÉÍĹĽŇÓÔŔŠŤÚÝŽ", "|Nikto"));
    EXPECT_THAT(rows("convdoswin\\delpartner"), ElementsAre("07|Znova", "07|Do tretice"));
    EXPECT_THAT(rows("stredis", "stredisko, key, parent"),
                ElementsAre("1|1_|0_", "11|11_|1_", "12|12_|1_", "2|2_|0_"));
    EXPECT_THAT(rows("m_cstr", "key, parent"), ElementsAre("2_|0_", "21_|2_"));
    EXPECT_THAT(rows("skl_skup", "key, parent"), ElementsAre("1234_|123_", "12345_|1234_"));
    EXPECT_THAT(rows("zakazka", "zakazka"), ElementsAre("NASA"));
    EXPECT_THAT(rows("osnova"), IsEmpty());
}

TEST_F(DosConversion, AMissingBookStopsStepTwoBeforeAnythingChanges) {
    conversion._dosconvdbf();
    ASSERT_TRUE(pc.files.remove("C:\\ZALDOS\\KNIHA_DF.DBF"));
    conversion._dosconvdbf();  // must not leave the first run's copy in its place
    // Taken after the conversion, which writes its copies below the company directory; only
    // changes by the import may count.
    const auto before = test::read_tree(installation / "FIRMA");

    EXPECT_FAILS(conversion._dosimport(), Errc::file_not_found, "PDODFAKT (súbor KNIHA_DF.DBF)");

    EXPECT_TRUE(test::read_tree(installation / "FIRMA") == before);
}

TEST_F(DosConversion, BooksWithoutRowsAreEmptyBooks) {
    dos("DPH", std::string(document) + vat_amounts, {"20240115|OF2|2401|7"});
    conversion._dosconvdbf();
    dos("DPH", std::string(document) + vat_amounts, {});
    dos("KNIHA_DF", "datum D 8, doklad C 10, faktura C 10, dodavatel C 3, cena N 10 2", {});
    // Unlike an empty code list, an empty book replaces what the company has, so this row must
    // disappear.
    pc.open("pdodfakt").append({{"doklad", "STARY"}});
    pc.files.change_directory(company);
    convert();

    EXPECT_THAT(rows("doklady", "doklad, partner"),
                ElementsAre("OF1|0123", "OF2|07", "PS  1|", "PS  1|0123", "B1|0123"));
    EXPECT_THAT(rows("pdodfakt"), IsEmpty());
    EXPECT_EQ(pc.open("pdennik").count(db::where("pdoklad", "")), 0);
}

TEST_F(DosConversion, WarehouseIssuesAtPurchasePricesMayBeEmptyButMovementsMustBeThere) {
    conversion._dosapl = "S";
    dos("SKL_PNC", movement, {});
    conversion._dosconvdbf();
    EXPECT_FAILS(conversion._dossklad(), Errc::file_not_found, "SKL_POH (súbor SKL_POH.DBF)");

    // The amount is quantity times price, so V1 with -1 at 2.00 gives -2.00. V2 is an issue
    // without a movement code: it gets no document, but its movement is kept with an empty
    // `id_dl`.
    dos("SKL_POH", std::string(movement) + sale,
        {"20240301|A12|7|P|1|4.00|||1", "20240302|V1|7|V|-1|2.00|3.00|3.60|5", "20240302|V2|7|V|1|2.00"});
    conversion._dosconvdbf();
    conversion._dossklad();
    conversion._dosappend();

    EXPECT_THAT(rows("skl_dokl", "id_dl, nak_cena"),
                ElementsAre("A12_0000000001|4.00", "V1_00000000002|-2.00"));
    EXPECT_THAT(rows("skl_poh", "id_dl"), ElementsAre("A12_0000000001", "V1_00000000002", ""));
}

TEST_F(DosConversion, NoTableIsReplacedUnlessAllCanBe) {
    dos("PARTNER", "partner C 3", {"1"});
    // This code does not fit the company's table. The partner list would fit, yet it must stay out
    // as well, because the append checks before it replaces anything.
    dos("SKLADY", "sklad C 4", {"1234"});
    conversion._dosconvdbf();
    conversion._dosimport();
    EXPECT_FAILS(conversion._dosappend(), Errc::text_does_not_fit, "SKLADY");
    EXPECT_THAT(rows("partner"), IsEmpty());

    conversion._dosapl = "U";
    // The second workstation keeps the journal open while the append needs it for itself, so this
    // object has to live until the append has been tried.
    test::AppWorkstation colleague = installation.at_company();
    colleague.open("pdennik");
    EXPECT_FAILS(conversion._dosappend(), Errc::access_denied);
    EXPECT_THAT(rows("partner"), IsEmpty());
}

TEST_F(DosConversion, MovementsAreGroupedIntoDocumentsAndNoneIsLost) {
    // Documents are numbered by date and partner, not by place in the file, and A12 splits into
    // two because its partners differ. Its two rows of 0.5 at 0.25 make 0.125 each and 0.25
    // together; rounding each row first would miss that. V1 costs 7.00: 2 at 8.00 from SKL_PNC,
    // less 1 at 9.00.
    dos("SKL_POH", std::string(movement) + sale,
        {"20240302|V1|7|V|2|9.00|15.00|18.00|5|0|1", "20240301|A12|8|P|1|4.00|||1",
         "20240302|SIROTA|7|V|1|1.00", "20240301|A12|7|P|0.5|0.25|||1", "20240301|A12|7|P|0.5|0.25|||1",
         "20240302|V1|7|V|-1|9.00|15.00|18.00|6|2.50|2", "20240303|DL24000123|7|V|-3|2.00|3.00|3.60|5",
         "20240301|INV||I|4|1.00"});
    dos("SKL_PNC", movement, {"20240309|CUDZI|7|V|1|1.00", "20240302|V1|7|V|2|8.00"});
    conversion._dosconvdbf();
    conversion._dosimport();
    conversion._dossklad();
    conversion._dosappend();

    EXPECT_THAT(
        rows("skl_dokl", "id_dl, partner, druh_poh, nak_cena, pr_cena, pr_cenadph, zlava, stredisko"),
        ElementsAre("A12_0000000001|07|01|0.25|0.00|0.00|0.00|", "A12_0000000002|08|01|4.00|0.00|0.00|0.00|",
                    "V1_00000000003|07|06|7.00|15.00|18.00|2.50|2",
                    "DL24000123_004|07|05|-6.00|-9.00|-10.80|0.00|"));
    // All eight movements arrive. SIROTA, which has no movement code, and INV, which is neither a
    // receipt nor an issue, keep their quantities but have no document.
    EXPECT_THAT(rows("skl_poh", "id_dl, mnozstvo"),
                ElementsAre("A12_0000000001|0.500", "A12_0000000001|0.500", "A12_0000000002|1.000",
                            "V1_00000000003|2.000", "V1_00000000003|-1.000", "DL24000123_004|-3.000",
                            "|1.000", "|4.000"));
    EXPECT_THAT(rows("skl_pnc", "id_dl, dod_list"), ElementsAre("V1_00000000003|V1", "|CUDZI"));
}

TEST_F(DosConversion, AnIdOrMovementCodeThatCannotFitIsNamed) {
    // An id has 14 characters: the note number, an underscore and a counter padded with zeros to
    // fill the rest. Note 999 still fits as DL00000999_999, but the thousandth needs 15.
    Lines thousand;
    for (int i = 1; i <= 1000; ++i) thousand.push_back(fmt::format("20240301|DL{:08}|7|P|1|1.00", i));
    const std::pair<Lines, std::string> cases[] = {{thousand, "DL00001000_1000"},
                                                   {{"20240301|A1|7|P|1|1.00|||47"}, "pohybu 47"}};
    dos("SKL_PNC", movement, {"20240302|V1|7|V|2|8.00"});
    for (const auto& [movements, named] : cases) {
        dos("SKL_POH", std::string(movement) + sale, movements);
        pc.files.change_directory(company);
        conversion._dosconvdbf();
        const auto before = test::read_tree(installation / "FIRMA");
        EXPECT_FAILS(conversion._dossklad(), Errc::text_does_not_fit, named);
        EXPECT_TRUE(test::read_tree(installation / "FIRMA") == before);
    }
}

TEST_F(DosConversion, EmployeesTakeTheirFirstRowOfTheSecondMaster) {
    dos("M_KMEN", "cis_prac C 4, priezvisko C 20", {"1|Kráľ", "2|Ďurčo"});
    // Employee 2 has two rows, and the first, with 812.35, wins. Row 3 belongs to nobody in the
    // first master and adds no employee, while employee 1 has no row and ends with a zero rate.
    dos("P_KMEN", "cis_prac C 4, tarif N 10 2, nastup D 8", {"3|1.00", "2|812.35|20200401", "2|5.00"});
    conversion._dosapl = "M";
    conversion._dosconvdbf();
    conversion._dosmzdy(conversion._dosconvadr);
    // The first run has already added the columns, so a repeat is refused by naming TARIF. The
    // append afterwards shows that the first result is still intact.
    EXPECT_FAILS(conversion._dosmzdy(conversion._dosconvadr), Errc::invalid_argument, "stĺpec TARIF");
    conversion._dosappend();

    EXPECT_THAT(rows("m_kmen", "priezvisko, tarif, nastup"),
                ElementsAre("Kráľ|0.00|", "Ďurčo|812.35|2020-04-01"));
}

}  // namespace
}  // namespace virmo::companydata
