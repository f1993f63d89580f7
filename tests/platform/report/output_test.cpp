/*
 * Sends reports through the real outputs (PDF, XPS, plain text, print jobs and raw printing) and
 * reads the results back with independent programs such as pdftotext, mutool and zbarimg. The
 * fixture prepares the sample invoice: invoice_lines fills variables and a cursor, print_invoice
 * lays it out, and the test then calls finish before it reads the file. Other tests lay out short
 * definitions to check shared files, failures halfway and the character grid of text output.
 */
#include <QByteArray>

#include "fixture.h"
#include "platform/report/barcode/generator.h"
#include "platform/report/file_outputs.h"
#include "platform/report/printers.h"
#include "support/journal_listing.h"

namespace virmo::report {
namespace {

using namespace testing;

// This text goes into the invoice as bysquare_code and is expected back from the scanner
// unchanged.
constexpr const char* payment = "SPD*1.0*ACC:SK3112000000198742637541*AM:2214.62*CC:EUR*MSG:Faktúra";

struct Outputs : ReportTest {
    /// The sample invoice as the build made it, over a document with these many lines.
    void print_invoice(Output& output, int lines = 4) {
        // The samples have to be installed first, since read_definition looks up "faktura" in the
        // session.
        install_samples();
        lay_out(read_definition(session, "faktura"), invoice_lines(lines), "", output);
    }

    // Sets up everything the invoice's expressions refer to and returns its rows. Company data
    // become plain variables, while the document's fields become properties of the object fa, so
    // both kinds of lookup are exercised.
    db::Cursor& invoice_lines(int count) {
        const db::Values company{{"f_nazov", "Ľubovnianska píla, s. r. o."},
                                 {"f_dopna", ""},
                                 {"f_ulica", "Štúrova"},
                                 {"f_cdomu", "14"},
                                 {"f_psc", "064 01"},
                                 {"f_sidlo", "Stará Ľubovňa"},
                                 {"f_ico", "36501234"},
                                 {"f_dic", "2021934567"},
                                 {"f_icdph", "SK2021934567"}};
        // The amounts match four lines of goods: 4.5 × 285 + 300 × 1.12 + 3 × 24 + 110 = 1800.50,
        // and 23 % of that is 414.12, together 2214.62. They are fixed, so a longer invoice prints
        // the same totals.
        const db::Values document{{"faktura", "20250042"},
                                  {"dobropis", false},
                                  {"prnazov", "Ďurčo & syn, a. s."},
                                  {"pradresa", "Námestie Ľ. Fullu 7"},
                                  {"prpsc", "010 01"},
                                  {"prmesto", "Žilina"},
                                  {"prstat", "Slovensko"},
                                  {"prident", "31562141 / SK2020448123"},
                                  {"datvyst", Date(2025, 3, 12)},
                                  {"datzdpln", Date(2025, 3, 10)},
                                  {"datsplat", Date(2025, 3, 26)},
                                  {"textdatdph", "Dátum dodania"},
                                  {"formauhrady", "Prevodný príkaz"},
                                  {"b_iban", "SK31 1200 0000 1987 4263 7541"},
                                  {"banka", "Mestská banka"},
                                  {"b_swift", "MESTSKBX"},
                                  {"vsymbol", "20250042"},
                                  {"ksymbol", "0008"},
                                  {"txtzahlavie", "Fakturujeme Vám podľa objednávky:"},
                                  {"txtpata", "Ďakujeme za Vašu objednávku."},
                                  {"vystavil", "Mária Kováčová"},
                                  {"bysquare_code", payment},
                                  {"dph1", 19},
                                  {"dph2", 23},
                                  {"cena_0", 0},
                                  {"cena_1", 0},
                                  {"dan_1", 0},
                                  {"cena_2", 1800.50_d},
                                  {"dan_2", 414.12_d},
                                  {"cenasdph", 2214.62_d},
                                  {"menatl", "€"},
                                  {"textbezdane", "Oslobodené od dane"}};
        const std::tuple<const char*, Decimal, Decimal> goods[] = {
            {"Smrekové fošne 50 × 200 mm", 4.5_d, 285},
            {"Strešné laty, hĺbkovo impregnované proti hnilobe a škodcom, dĺžka 4 m", 300, 1.12_d},
            {"Rezanie na mieru", 3, 24},
            {"Doprava a vykládka", 1, 110}};

        expr::Variables& variables = environment.variables;
        variables.set_object("pofbc",
                             std::make_shared<barcode::Generator>(files, "D:\\", barcode::Symbology::qr));
        variables.set_object("fa", std::make_shared<Object>());
        for (const auto& [name, value] : company) variables.set(name, value);
        for (const auto& [name, value] : document) variables.object("fa")->add_property(name, value);
        // Expected texts such as 26.03.2025 and 300,00 depend on these two settings.
        environment.formats = {.century = true, .point = ','};

        db::Cursor& lines =
            session.create_cursor("lines", db::parse_fields("druh C(80), mnozstvo N(10,2), jcena N(10,2)"));
        for (int line = 0; line < count; ++line) {
            const auto& [name, quantity, price] = goods[line % 4];
            lines.append({{"druh", name}, {"mnozstvo", quantity}, {"jcena", price}});
        }
        return lines;
    }

    /// The pages of a PDF as poppler reads them, with single blanks.
    std::vector<std::string> read_pdf(const std::string& name) {
        keep_for_a_look(name);
        std::vector<std::string> pages =
            text::split(test::output_of({"pdftotext", "-layout", files.native(name), "-"}), "\f");
        // pdftotext ends every page with a form feed, so the split leaves an empty piece behind
        // the last page.
        pages.pop_back();
        // The layout mode pads columns with runs of blanks; splitting and joining reduces them to
        // one, so expectations don't depend on column widths.
        for (std::string& page : pages) page = text::join(text::list_items(page, " "), " ");
        return pages;
    }

    /// What a scanner reads off the first page as mupdf draws it.
    std::string scan(const std::string& name) {
        // The page is turned into a picture first, so the scan proves the code readable as drawn
        // and not merely present in the file.
        test::output_of({"mutool", "draw", "-r", "150", "-o", drives / "page.png", files.native(name), "1"});
        return test::output_of({"zbarimg", "--quiet", "--raw", drives / "page.png"});
    }

    PrinterSettings to_file(const std::string& name) {
        PrinterSettings settings;
        settings.file = files.native(name);
        return settings;
    }

    // Copies the file to the directory named in the environment variable, for a person to open;
    // when the variable is unset or empty, nothing is written.
    void keep_for_a_look(const std::string& name) {
        const std::string directory = qgetenv("VIRMO_SCREENSHOTS").toStdString();
        if (!directory.empty()) test::write_file(directory + '/' + name, files.read(name));
    }
};

TEST_F(Outputs, InvoiceInPdfHasItsTextsAndACodeThatScans) {
    const auto pdf = pdf_output(files, "faktura.pdf");
    print_invoice(*pdf);
    pdf->finish();

    // The texts 300,00 1,12 336,00 are quantity, price and their product. The end of that line's
    // long name is looked for separately, because the name may wrap.
    EXPECT_THAT(
        read_pdf("faktura.pdf"),
        ElementsAre(AllOf(HasSubstr("Faktúra 20250042"), HasSubstr("Ďurčo & syn, a. s."),
                          HasSubstr("Dátum splatnosti 26.03.2025"), HasSubstr("300,00 1,12 336,00"),
                          HasSubstr("dĺžka 4 m"), HasSubstr("2 214,62 €"), HasSubstr("Strana 1 z 1"))));
    // zbarimg ends what it decodes with a line break, which the expected text therefore needs too.
    EXPECT_EQ(scan("faktura.pdf"), payment + std::string("\n"));
}

TEST_F(Outputs, InvoiceInXpsOpensInMupdf) {
    const auto xps = xps_output(files, "faktura.xps");
    print_invoice(*xps);
    // A second report goes into the same file before finish. The first takes one page, so page 3
    // of the file is page 2 of this one.
    print_invoice(*xps, 30);
    xps->finish();
    keep_for_a_look("faktura.xps");

    const auto page = [&](const char* number) {
        return test::output_of(
            {"mutool", "draw", "-F", "txt", "-o", "-", files.native("faktura.xps"), number});
    };
    EXPECT_THAT(page("1"), AllOf(HasSubstr("Ďurčo & syn, a. s."), HasSubstr("2 214,62 €")));
    // Numbering and page total belong to the report, not the file. The column titles come again on
    // the second page, but the customer block does not.
    EXPECT_THAT(page("3"),
                AllOf(HasSubstr("Množstvo"), HasSubstr("Strana 2 z 2"), Not(HasSubstr("ODBERATEĽ"))));
    EXPECT_EQ(scan("faktura.xps"), payment + std::string("\n"));
    // testzip returns None when every member of the archive matches its checksum, and Python
    // prints that as a word.
    EXPECT_EQ(test::python("import sys, zipfile; print(zipfile.ZipFile(sys.argv[1]).testzip())",
                           {files.native("faktura.xps")}),
              "None\n");
}

TEST_F(Outputs, ListingInPdfHasGroupTotalsAcrossPageBreaks) {
    const auto pdf = pdf_output(files, "dennik.pdf");
    install_samples();
    lay_out(read_definition(session, "dennik"), test::fill_journal(session, 2, 40), "", *pdf);
    pdf->finish();

    // Each account closes with 405.00 − 20.00 = 385.00, and the grand total is twice 405.00 and
    // twice 20.00. It has to be missing from the first page.
    EXPECT_THAT(
        read_pdf("dennik.pdf"),
        ElementsAre(AllOf(HasSubstr("Účtovný denník"), HasSubstr("Spolu za účet 311001 405.00 20.00 385.00"),
                          HasSubstr("Strana 1"), Not(HasSubstr("Obraty"))),
                    AllOf(HasSubstr("Účet 311002"), HasSubstr("Spolu za účet 311002 405.00 20.00 385.00"),
                          HasSubstr("Obraty celkom 810.00 40.00"), HasSubstr("Strana 2"))));
}

TEST_F(Outputs, SeveralReportsShareOnePdfEachOnItsOwnPaper) {
    const auto pdf = pdf_output(files, "batch.pdf");
    lay_out(parse_source("detail 5\nfield 0 0 50 4 : name"), rows("upright"), "", *pdf);
    // A field at 250 mm lies beyond the width of upright paper, so its text also depends on the
    // page being turned.
    lay_out(parse_source("page landscape\ndetail 5\nfield 250 0 40 4 : name"), rows("lying"), "", *pdf);
    pdf->finish();

    EXPECT_THAT(read_pdf("batch.pdf"), ElementsAre(HasSubstr("upright"), HasSubstr("lying")));
    EXPECT_THAT(test::output_of({"pdfinfo", "-l", "2", files.native("batch.pdf")}),
                ContainsRegex("1 size: +595 x 842.*2 size: +842 x 595"));
}

TEST_F(Outputs, ReportThatFailsHalfwayLeavesTheOldFileAndPrintsNothing) {
    // A band of 200 mm lets one row onto a page, so two pages are already put out when the zero in
    // the third row raises the error.
    const Definition failing = parse_source("detail 200\nfield 0 0 50 4 : 1 / amount");
    files.write("out", "old");
    const auto before = test::read_tree(drives.directory());
    {
        // These four write to the same name. The inner block destroys them without finish before
        // the comparison, so whatever their destructors do is covered too.
        const std::unique_ptr<Output> outputs[] = {pdf_output(files, "out"), xps_output(files, "out"),
                                                   text_output(files, "out"),
                                                   SystemPrinters().start_job(to_file("out"), "")};
        for (const auto& output : outputs) {
            EXPECT_FAILS(lay_out(failing, rows("a=1, b=1, c=0"), "", *output), Errc::division_by_zero);
        }
    }
    // Comparing the whole tree finds a changed "out" and also any temporary file left beside it.
    EXPECT_EQ(test::read_tree(drives.directory()), before);
}

TEST_F(Outputs, PrintJobGoesWhereItsSettingsSay) {
    SystemPrinters printers;
    const auto job = printers.start_job(to_file("job.pdf"), "Faktúra");
    print_invoice(*job, 30);
    job->finish();

    EXPECT_THAT(read_pdf("job.pdf"), ElementsAre(HasSubstr("Strana 1 z 2"), HasSubstr("Strana 2 z 2")));
    EXPECT_EQ(printers.settings_of("no such printer"), std::nullopt);
    // An unknown printer gives an empty result when asked for its settings, but is an error when a
    // job is to start on it.
    EXPECT_FAILS(printers.start_job(PrinterSettings("DEVICE=no such printer"), ""), Errc::file_not_found);
}

TEST_F(Outputs, RawPiecesReachThePrintQueueAsOneJob) {
    // Stands in for the system's lp. With the arguments -o raw -d matrix the fourth is the queue
    // name; the script then stores its arguments and input in lp.job. For another queue the
    // condition fails, and so does the script, which must surface as write_failed.
    test::write_file(drives / "bin/lp",
                     "#!/bin/sh\n[ \"$4\" = matrix ] && { echo \"$*\"; cat; } > \"$0.job\"\n");
    machine.disk.set_permissions(drives / "bin/lp", 0700);
    const QByteArray path = qgetenv("PATH");
    // The directory goes in front of the old path so that this lp is found before an installed
    // one.
    qputenv("PATH", QByteArray::fromStdString(drives / "bin:") + path);
    // Puts the path back however the test ends, since the environment is shared by the whole
    // process.
    const Finally restore([&] { qputenv("PATH", path); });
    const std::string pieces[] = {"first\a", "\f"};

    SystemPrinters().send_raw("matrix", pieces);

    // One line of arguments followed by both pieces shows a single job, with the bell and form
    // feed passed on as they are.
    EXPECT_EQ(test::read_file(drives / "bin/lp.job"), "-o raw -d matrix\nfirst\a\f");
    EXPECT_FAILS(SystemPrinters().send_raw("other", pieces), Errc::write_failed);
}

TEST_F(Outputs, TextKeepsColumnsSheetsAndControlCharacters) {
    const Definition definition = parse_source(R"(
        page paper=100x40
        page_header 10
          line 0 0 100 0
        detail 15
          field 0 0 60 4 : TRIM(name) + IIF(amount = 3, CHR(7), "")
          field 50 0 50 4 right : amount)");
    // A column stands for 100 / 20 = 5 mm and a row for 40 / 4 = 10 mm. The second detail starts
    // at 25 mm, which is row 2.5 and lands on the fourth line.
    const auto output = text_output(files, "out.txt", {.columns = 20, .rows = 4});
    lay_out(definition, rows("žltý=1, reaches the amounts=22, end=3"), "", *output);
    output->finish();

    // Amounts end at column 20, but a text of 19 characters pushes 22.00 behind one blank and the
    // line grows to 25. The bell counts as a character. Empty rows after the last text of the
    // second page are not written.
    EXPECT_EQ(CodePage::windows().decode(files.read("out.txt")),
              "--------------------\r\n"
              "žltý            1.00\r\n"
              "\r\n"
              "reaches the amounts 22.00\r\n"
              "--------------------\r\n"
              "end\a            3.00\r\n");
}

}  // namespace
}  // namespace virmo::report
