/*
 * Exports one small cursor in each supported format and reads the files back with other programs:
 * xlrd, openpyxl, dbfread and xmllint. The tests set properties on the exporter, call exported
 * with a kind and compare values, message boxes and started programs. imp_xls goes the opposite
 * way and fills a cursor from a sheet. Several tests also require that a failed export leaves the
 * old file as it was and shows no message.
 */
#include "printing/dataexcel.h"

#include "frame/startapp.h"
#include "platform/db/transaction.h"
#include "support/errors.h"
#include "support/installation/installation.h"
#include "support/process.h"

namespace virmo::printing {
namespace {

using test::lines_of;
using testing::ElementsAre;
using testing::IsEmpty;

class TableExport : public testing::Test {
protected:
    TableExport() {
        // Leading blank, semicolon, quotes, ampersand, angle bracket and line break: characters
        // that one format or another must quote or escape.
        rows.append({{"nazov", " Ľubochňa; \"Ž\" & <syn>"},
                     {"suma", 12.5_d},
                     {"datum", Date(2025, 3, 12)},
                     {"ano", true},
                     {"cas", DateTime(Date(2025, 3, 12), 8, 5, 1)},
                     {"poznamka_k_riadku", "a\r\nb"}});
        // From here on appended rows stay in the buffer, so the second row is uncommitted and the
        // exports must still contain it.
        rows.set_buffering(db::Buffering::optimistic_table);
        // The text looks like a formula and has to arrive as text; the time is null and the date
        // blank.
        rows.append({{"nazov", "=1+1"}, {"suma", 0}, {"cas", {}}});
        exporter.ctablealias = "riadky";
        exporter.cmenosub = "vystup.txt";
    }

    /// Exports, and gives the machine's own path of the file.
    std::string exported(const char* kind) {
        exporter.ctypexportu = kind;
        exporter.export_();
        // Read after the export because export_ can change the name: vystup.txt becomes vystup.csv
        // for CSV.
        return pc.files.native(exporter.cmenosub);
    }
    void add_rows(int count, const db::Values& values) {
        // The buffered row has to be committed before buffering is switched off.
        rows.commit();
        rows.set_buffering(db::Buffering::none);
        db::Batch batch(rows);
        for (; count > 0; --count) rows.append(values);
        batch.commit();
    }

    test::Installation installation;
    test::AppWorkstation pc = installation.workstation();
    db::Cursor& rows = pc.session.create_cursor(
        "riadky",
        db::parse_fields("nazov C(30), suma N(20,2), datum D, ano L, cas T NULL, poznamka_k_riadku M"));
    dataexcel exporter{pc.runtime};
};

// Prints the format version and row count, then at most three rows, so it also serves for the full
// sheet. Date cells are numbers in the file and are converted to be legible.
const std::string read_with_xlrd = R"(
import sys, xlrd
book = xlrd.open_workbook(sys.argv[1], logfile=sys.stdout); sheet = book.sheet_by_index(0)
print(book.biff_version, sheet.nrows)
for row in list(sheet.get_rows())[:3]:
    print(*(xlrd.xldate_as_datetime(c.value, 0) if c.ctype == xlrd.XL_CELL_DATE else repr(c.value) for c in row), sep='|'))";

TEST_F(TableExport, Excel5IsReadByAnotherProgramAndComesBackAsTexts) {
    EXPECT_EQ(test::python(read_with_xlrd, {exported("XLS")}),
              "50 3\n'nazov'|'suma'|'datum'|'ano'|'cas'|'poznamka_k_riadku'\n"
              "' Ľubochňa; \"Ž\" & <syn>'|12.5|2025-03-12 00:00:00|1|2025-03-12 "
              "08:05:01|'a\\r\\nb'\n'=1+1'|0.0|''|0|''|''\n");

    pc.runtime.formats.century = true;
    // For the import these are the new column names. Three names take the first three of the six
    // columns, and the sheet's headings come in as the first row.
    exporter.cpolia = "a, b, c";
    exporter.ccursorimp = "import";
    exporter.imp_xls();
    EXPECT_THAT(lines_of(pc.session["import"]),
                ElementsAre("nazov|suma|datum", "Ľubochňa; \"Ž\" & <syn>|12.5|12.03.2025", "=1+1|0|"));
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Export bol ukončený...", "Import bol uskutočnený..."));
    // The working cursor must not stay open after export and import.
    EXPECT_EQ(pc.session.find("_export"), nullptr);
}

TEST_F(TableExport, ImportCutsALongTextToItsColumn) {
    rows.append({{"poznamka_k_riadku", std::string(150, 'p')}});
    // The same word selects the exported field, names the imported column and names the cursor.
    exporter.cpolia = exporter.ccursorimp = "poznamka_k_riadku";
    exported("XLS");
    exporter.imp_xls();

    const std::vector<db::Row> imported = pc.session[exporter.ccursorimp].collect();
    // The heading, the two rows of the fixture and the long one.
    ASSERT_EQ(imported.size(), 4U);
    EXPECT_EQ(imported.back().trimmed("poznamka_k_riadku"), std::string(100, 'p'));
}

TEST_F(TableExport, Excel5CutsALongNoteToWhatACellHoldsAndWritesEverythingElse) {
    // One round adds ten letters, so the loop stops at 300, and letter 255 is the fifth of a
    // round, ý.
    std::string note;
    while (text::length(note) < 300) note += "Ťažký kôň ";
    rows.append({{"nazov", "dlhá"}, {"suma", 7}, {"poznamka_k_riadku", text::left(note, 300)}});
    // A row behind the long note shows that the cut does not disturb what follows it.
    rows.append({{"nazov", "krátka"}, {"suma", -1}, {"poznamka_k_riadku", "ďalšia poznámka"}});
    exporter.cpolia = "nazov, poznamka_k_riadku, suma";

    // The cell ends on the letter ý, the 255th character, which takes two bytes in memory.
    EXPECT_EQ(test::python(R"(
import sys, xlrd
for row in xlrd.open_workbook(sys.argv[1]).sheet_by_index(0).get_rows(): print(*(repr(c.value) for c in row), sep='|'))",
                           {exported("XLS")}),
              "'nazov'|'poznamka_k_riadku'|'suma'\n"
              "' Ľubochňa; \"Ž\" & <syn>'|'a\\r\\nb'|12.5\n"
              "'=1+1'|''|0.0\n"
              "'dlhá'|'" +
                  text::left(note, 255) +
                  "'|7.0\n"
                  "'krátka'|'ďalšia poznámka'|-1.0\n");
    // Guards the test itself: with other words the limit might not fall on a two-byte letter.
    EXPECT_TRUE(text::left(note, 255).ends_with("ý"));
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Export bol ukončený..."));
}

TEST_F(TableExport, FullSheetIsWrittenAndOneRowMoreLeavesTheOldFile) {
    // A heading, two rows and 16,381 more make 16,384, the most a sheet takes; the long texts make
    // the file large too.
    add_rows(16'381, {{"nazov", "x"}, {"poznamka_k_riadku", std::string(255, 'p')}});
    exporter.cpolia =
        "poznamka_k_riadku, poznamka_k_riadku AS b, poznamka_k_riadku AS c, poznamka_k_riadku AS d, nazov";
    const std::string file = exported("XLS");
    EXPECT_THAT(test::python(read_with_xlrd, {file}), testing::StartsWith("50 16384\n"));
    const std::string full = test::read_file(file);
    // Forgets the message of the successful export, so the check below concerns the failing one.
    pc.dialogs.messages.clear();

    add_rows(1, {});
    EXPECT_FAILS(exported("XLS"), Errc::invalid_argument, "16384 rows");
    // Compared as a plain condition, so that a difference does not print both large files.
    EXPECT_TRUE(test::read_file(file) == full);
    EXPECT_THAT(pc.dialogs.messages, IsEmpty());
}

TEST_F(TableExport, WorkbookKeepsTypesAndNeverMakesAFormula) {
    rows.append({{"nazov", "veľa"}, {"suma", 12345678901234567.89_d}});
    exporter.lopenexcel = exporter.lzobrazexcel = true;
    exporter.cmenosub = "vystup.xlsx";
    exporter.cpolia = "nazov, suma, datum";
    // Two headings for three columns leave the third heading cell empty.
    exporter.chlavpolia = "Názov, Suma";
    const std::string file = exported("XLS");

    // The zero becomes an empty cell. The last amount has 19 digits, more than a floating-point
    // cell can keep, so it is written as text.
    EXPECT_EQ(test::python(R"(
import sys, openpyxl
for row in openpyxl.load_workbook(sys.argv[1]).active: print(*(f'{c.data_type}:{c.value}' for c in row), sep='|'))",
                           {file}),
              "s:Názov|s:Suma|n:None\ns: Ľubochňa; \"Ž\" & <syn>|n:12.5|d:2025-03-12 "
              "00:00:00\ns:=1+1|n:None|n:None\n"
              "s:veľa|s:12345678901234567.89|n:None\n");
    EXPECT_THAT(pc.programs.started, ElementsAre(ElementsAre("xdg-open", file)));
    EXPECT_THAT(pc.dialogs.messages, IsEmpty());
}

TEST_F(TableExport, XmlSatisfiesItsOwnSchema) {
    const std::string file = exported("XML");
    // The schema is the first child of the data element; it is taken out to validate the very file
    // it came from.
    test::write_file(installation / "schema.xsd",
                     test::output_of({"xmllint", "--xpath", "/data/*[1]", file}));

    // xmllint reports success on its error stream.
    EXPECT_EQ(test::run({{"xmllint", "--noout", "--schema", installation / "schema.xsd", file}}).err,
              file + " validates\n");
    EXPECT_EQ(
        test::output_of({"xmllint", "--xpath",
                         "concat(//nazov, //suma, //cas, //poznamka_k_riadku, count(//_export))", file}),
        " Ľubochňa; \"Ž\" & <syn>12.502025-03-12T08:05:01a\r\nb2\n");
}

TEST_F(TableExport, TableIsOfTheOlderGeneration) {
    // Field names in this table end after ten letters, hence POZNAMKA_K, and an empty note reads
    // as None.
    EXPECT_EQ(test::python("import sys, dbfread; t = dbfread.DBF(sys.argv[1]); print(t.header.dbversion, "
                           "[r['POZNAMKA_K'] for r in t])",
                           {exported("DBF")}),
              "245 ['a\\r\\nb', None]\n");
}

TEST_F(TableExport, CsvRoundsQuotesAndFollowsTheFilterOutsidePayroll) {
    pc.runtime.formats.century = false;
    exporter.cpolia = "datum, suma, nazov, poznamka_k_riadku";
    exporter.corder = "suma";
    // The amount 12.5 is rounded to 13, and quotes surround just the texts with a semicolon, quote
    // or line break, with inner quotes doubled.
    const std::string first = "12.03.25;13;\"Ľubochňa; \"\"Ž\"\" & <syn>\";\"a\r\nb\"";
    const std::string second = "  .  .  ;0;=1+1;";
    // Sorted by amount, the zero row comes first. There is no heading and no line break at the
    // end.
    EXPECT_EQ(test::read_file(exported("CSV")), CodePage::windows().encode(second + "\r\n" + first));

    exporter.ccode = "UTF8";
    exporter.pfilter = "suma > 0";
    EXPECT_EQ(test::read_file(exported("CSV")), first);
    pc.oapp.ctypapl = "M";
    // With M neither filter nor order applies: both rows come out, in the order of the table.
    EXPECT_EQ(test::read_file(exported("CSV")), first + "\r\n" + second);
    EXPECT_EQ(exporter.cmenosub, "vystup.csv");
}

TEST_F(TableExport, FailedWriteOrUnreadableSheetIsAnErrorWithoutAMessage) {
    for (const std::string kind : {"XLS", "XML", "DBF", "CSV"}) {
        const std::string file = installation / ("vystup." + text::lower(kind));
        // An old file has to exist, so that its survival can be checked after the fault.
        test::write_file(file, "staré");
        pc.disk.plan(test::FaultyDisk::Fault::once, 2);
        EXPECT_FAILS(exported(kind.c_str()), Errc::disk_full) << kind;
        EXPECT_EQ(test::read_file(file), "staré");
    }
    exporter.cpolia = exporter.ccursorimp = "a";
    // vystup.xls still holds the short text from the loop, which is no workbook.
    EXPECT_FAILS(exporter.imp_xls(), Errc::damaged_file, "vystup.xls");
    EXPECT_THAT(pc.dialogs.messages, IsEmpty());
}

}  // namespace
}  // namespace virmo::printing
