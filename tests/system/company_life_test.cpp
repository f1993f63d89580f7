// One life of a company, from its install to the closing of its period, through the public operations on real
// files: what each subsystem leaves behind is what the next one starts from.

#include <gmock/gmock.h>

#include "accounting/autcis.h"
#include "accounting/vyp_vykazy.h"
#include "backup/zalohy.h"
#include "companydata/forms/frm_uzav.h"
#include "companydata/o_instalaciafirmy.h"
#include "frame/settings_file.h"
#include "platform/odbc/connections.h"
#include "platform/report/definition_file.h"
#include "platform/report/source.h"
#include "printing/forms/report_forms.h"
#include "printing/otlac.h"
#include "printing/udajefaktury.h"
#include "suite/server_origin.h"
#include "support/automatic_backup.h"
#include "support/invoice_form.h"
#include "support/qt/desk.h"
#include "support/server_company/server_company.h"

namespace virmo {
namespace {

using namespace testing;
using Lines = std::vector<std::string>;
using test::AppWorkstation;

enum class Home { tables, server };

constexpr const char* company_directory = "C:\\VIRMO\\FIRMA";
constexpr const char* backup_directory = "D:\\ZALOHA\\FIRMA";
constexpr const char* archive_directory = "C:\\VIRMO\\FIRMA\\ARCHIV\\UCT2512";
constexpr const char* archive_database = "FIRMA_U25";

constexpr const char* documents_fields = "pdoklad, doklad, typobratu, datum, partner";
constexpr const char* journal_fields = "pdoklad, ucet, suv_ucet, ma_dat, dal";
constexpr const char* vat_fields = "pdoklad, typ, vsum23t, vdan23t, psum23t, pdan23t";

/// The closing form of the accounting application. Its own work on the year belongs to the suite's form; here
/// it only has to succeed.
struct YearClosing : companydata::frm_uzav {
    explicit YearClosing(AppWorkstation& pc) : frm_uzav(pc.runtime) {
        capl = o_instal.cktoreapl = "U";
        cmesrok = "2512";
        pc.runtime.define_program("vmshutdown", [this](Arguments) { return shut_down = true; });
        start();
    }

    bool uzavapl() override { return true; }

    bool shut_down = false;
};

/// What the books hold: the register, the journal and the VAT book, row by row.
struct Books {
    Lines documents, journal, vat;

    friend bool operator==(const Books&, const Books&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Books& books) {
        return out << PrintToString(books.documents) << PrintToString(books.journal)
                   << PrintToString(books.vat);
    }
};

/// The income statement and the balance sheet: every line that has an amount.
struct Statements {
    Lines income, balance;

    friend bool operator==(const Statements&, const Statements&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Statements& statements) {
        return out << PrintToString(statements.income) << PrintToString(statements.balance);
    }
};

class CompanyLife : public test::WithQt, public TestWithParam<Home> {
protected:
    bool on_server() const { return GetParam() == Home::server; }

    // The steps of the story.

    /// The administration lays the company down with the installer and lists it; the company's name and
    /// address go into its settings.
    void install() {
        if (on_server()) {
            server.emplace(installation, test::Company{}, "", test::ServerCompany::Maker::installer);
        } else {
            installation.add_company();
        }
        write_company_settings();
    }

    /// Logs the accountant in through the application object; the log-in form enters the company and writes
    /// the session record.
    void log_in(AppWorkstation& workstation) {
        workstation.runtime.define_form("e_login", [&](Arguments) {
            server ? server->enter(workstation) : workstation.enter();
            workstation.oapp.prihlasuser();
            workstation.variables.set("koniec", true);
            workstation.runtime.screen.end_events();
            return true;
        });
        // The accounting application's start program, a piece of the suite, leads the way to its reports.
        workstation.runtime.define_program("ucetstart", [&](Arguments) {
            workstation.files.search_path.push_back("C:\\VIRMO\\ZOSTAVY");
            return true;
        });
        ASSERT_TRUE(workstation.oapp.login());
        // The working period: the year of the company's accounting, up to today.
        workstation.oapp.uobd_zackon();
    }

    /// A partner, an issued and a received invoice with VAT, and a bank statement that pays both.
    void post_documents() {
        partner_table().append({{"partner", "0001"},
                                {"nazov", "Ďurčo a syn, s. r. o."},
                                {"ulica", "Hlavná 12"},
                                {"mesto", "Poprad"},
                                {"psc", "05801"}});
        test::InvoiceForm form(pc);
        issued = post_invoice(form, "OF01", accounting::Side::issued, 1000, "602");
        post_invoice(form, "DF01", accounting::Side::received, 250, "518");
        bank = post_bank_statement(form);
    }

    /// What a colleague finds in the books now.
    Books books() {
        return {stored("doklady", documents_fields), stored("pdennik", journal_fields),
                stored("pdph", vat_fields)};
    }

    /// Computes the statements of the period in the company's tables, or in those of another connection.
    Statements compute_statements(AppWorkstation& workstation, std::optional<int> handle = {}) {
        if (server) open_statements_on_server(workstation, handle.value_or(workstation.oapp.sqlhndl));
        accounting::vyp_vykazy statements(workstation.runtime);
        EXPECT_TRUE(statements.vyp_komplet()) << PrintToString(workstation.dialogs.texts());
        Statements figures{amounts(workstation, "vysled", "riadok, ks"),
                           amounts(workstation, "rozvaha", "riadok, ks_br, ks_kor, ks")};
        for (const char* alias : {"vysled", "rozvaha", "cashflow", "pden", "dennik"})
            workstation.session.close(alias);
        return figures;
    }

    /// On the server the statement form opens the journal's view and the statements of layout N itself: the
    /// computation takes the aliases that are open as they are.
    static void open_statements_on_server(AppWorkstation& workstation, int handle) {
        for (const auto& [alias, table] : {std::pair("dennik", "dennik"),
                                           {"vysled", "n_vysled"},
                                           {"rozvaha", "n_rozv"},
                                           {"cashflow", "cashflow"}}) {
            workstation.session.adopt(
                alias,
                suite::open_server_cursor(
                    workstation.runtime,
                    {.handle = handle, .table = table, .select = fmt::format("SELECT * FROM {}", table)}));
        }
    }

    /// Prints the issued invoice into a PDF through the report service, and gives its text.
    std::string print_invoice() {
        printing::register_report_forms(pc.runtime);
        pc.files.make_directory("C:\\VIRMO\\ZOSTAVY");
        report::write_definition(
            pc.session,
            report::parse_source(test::read_file(test::source_file("examples/reports/faktura.report"))),
            "C:\\VIRMO\\ZOSTAVY\\FAKTURA");
        // What the document holds, as the invoice form reads it from the books.
        const db::Row invoice = pc.open("doklady").first(db::where("pdoklad", issued)).value();
        const db::Row customer = partner_table().first(db::where("partner", invoice.text("partner"))).value();
        const db::Row vat = pc.open("pdph").first(db::where("pdoklad", issued)).value();
        const Decimal base = vat.number("vsum23t"), tax = vat.number("vdan23t");

        printing::udajefaktury document(pc.runtime);
        document.set({{"faktura", invoice.trimmed("doklad")},
                      {"prnazov", customer.trimmed("nazov")},
                      {"pradresa", customer.trimmed("ulica")},
                      {"prpsc", customer.trimmed("psc")},
                      {"prmesto", customer.trimmed("mesto")},
                      {"dph2", 20},
                      {"cena_2", base},
                      {"dan_2", tax},
                      {"cenasdph", base + tax},
                      {"cursorname", "riadky"}});
        document.vytvorcursorfa().append({{"druh", "Služby"}, {"mnozstvo", 1}, {"jcena", base}});
        document.prevoddopublic();

        printing::otlac service(pc.runtime);
        service.ldirect = true;
        service.tlexport("faktura", "C:\\TEMP\\faktura.pdf");
        pc.session.close("riadky");
        return test::output_of({"pdftotext", "-layout", pc.files.native("C:\\TEMP\\faktura.pdf"), "-"});
    }

    /// Runs the automatic-backup program as the scheduler starts it, while the accountant still has the books
    /// open.
    test::Outcome back_up() {
        test::write_settings(installation.drives, {"e_zaut = 'FIRMA'", "e_zdisk = 'D'"});
        return test::run(test::unattended(QRABVOL_PATH, installation.drives));
    }

    /// Loses the bank statement's journal rows, adds a stray one, and spoils the register.
    void damage() {
        if (server) {
            server->database.execute("DELETE FROM pdennik WHERE pdoklad = ?", {bank});
            server->database.execute(
                "INSERT INTO pdennik (pdoklad, ucet, ma_dat, primkey) VALUES ('X', '999', 5, 77)");
            server->database.execute("UPDATE doklady SET doklad = 'XXXXXXXX', partner = ''");
            return;
        }
        pc.session.close_all();
        pc.open("pdennik").erase_all(db::where("pdoklad", bank));
        pc.open("pdennik").append({{"pdoklad", "X"}, {"ucet", "999"}, {"ma_dat", 5}, {"primkey", 77}});
        pc.session.close_all();
        // Every byte of the register's rows, its header spared.
        const std::string path = pc.files.native("doklady.dbf");
        std::string bytes = test::read_file(path);
        const std::size_t header =
            static_cast<unsigned char>(bytes[8]) + 256 * static_cast<unsigned char>(bytes[9]);
        std::fill(bytes.begin() + header, bytes.end() - 1, '#');
        test::write_file(path, bytes);
    }

    /// Puts the backup back over the live tables, with a user who agrees.
    bool restore() {
        pc.session.close_all();
        backup::zalohy engine(pc.runtime);
        engine.cadrzaloha = backup_directory;
        engine.ctypapl = "U";
        pc.dialogs.answers.push_front(host::Button::yes);
        return engine.obnovadat();
    }

    /// Brings the data set up to the structures of this build.
    bool upgrade() {
        pc.session.close_all();
        companydata::o_instalaciafirmy installer(pc.runtime);
        return server ? installer.instalsql(company_directory, true) : installer.instaluj(company_directory);
    }

    /// Closes the year into an archive, which ends the program.
    bool close_period() {
        YearClosing form(pc);
        pc.dialogs.answers = {host::Button::yes};
        const bool closed = form.run();
        EXPECT_TRUE(form.shut_down);
        return closed;
    }

    /// The books as the backup holds them.
    Books backed_up_books() {
        const auto rows = [&](const std::string& table, const std::string& fields) {
            return test::lines_of(*pc.session.open_private(fmt::format("{}\\{}", backup_directory, table)),
                                  fields);
        };
        return {rows("doklady", documents_fields), rows("pdennik", journal_fields), rows("pdph", vat_fields)};
    }

    /// The archives that the accounting lists for the company: name and period.
    Lines archives(AppWorkstation& workstation) {
        accounting::data engine(workstation.runtime);
        engine.form.cpathfirma = company_directory;
        EXPECT_TRUE(engine.kontrolaarchivu("U"));
        return test::lines_of(workstation.session["_aktarc"], "adresar, obdobie");
    }

    /// The books as the archive of the closed year holds them.
    Books archived_books() {
        const int handle =
            server ? pc.runtime.service<odbc::Connections>().open(server->server.login(archive_database)) : 0;
        const Finally disconnect([&] {
            if (handle != 0) pc.runtime.service<odbc::Connections>().close(handle);
        });
        const auto rows = [&](const std::string& table, const std::string& fields) {
            if (handle == 0) {
                return test::lines_of(
                    *pc.session.open_private(fmt::format("{}\\{}", archive_directory, table)), fields);
            }
            const std::string select = fmt::format("SELECT {} FROM {} ORDER BY id_riadok", fields, table);
            return test::lines_of(
                *suite::open_server_cursor(pc.runtime, {.handle = handle, .select = select}));
        };
        return {rows("doklady", documents_fields), rows("pdennik", journal_fields), rows("pdph", vat_fields)};
    }

    /// The statements computed in the archive of the closed year.
    Statements archived_statements(AppWorkstation& workstation) {
        workstation.session.close_all();
        if (!server) {
            workstation.files.change_directory(archive_directory);
            workstation.session.open_container("ucty");
            return compute_statements(workstation);
        }
        auto& connections = workstation.runtime.service<odbc::Connections>();
        const int handle = connections.open(server->server.login(archive_database));
        const Finally disconnect([&] { connections.close(handle); });
        return compute_statements(workstation, handle);
    }

    // What the steps share.

    db::Cursor& partner_table() { return pc.open("partner"); }

    /// What a colleague would find in the table now, in the order of its rows.
    Lines stored(const std::string& table, const std::string& fields) {
        if (server) return server->lines(fmt::format("SELECT {} FROM {} ORDER BY id_riadok", fields, table));
        AppWorkstation colleague = installation.at_company();
        return test::lines_of(colleague.open(table), fields);
    }

    /// Proposes and reserves the next number of the document type, as its series in `typydokl` says.
    static std::unique_ptr<accounting::autcis> numbering(AppWorkstation& workstation,
                                                         const std::string& type) {
        auto numbers = std::make_unique<accounting::autcis>(workstation.runtime, "doklady");
        numbers->cdbpredloha = "typydokl";
        numbers->cpolekey = "typobratu";
        numbers->ckey = numbers->ctypobratu = type;
        numbers->autcis_();
        return numbers;
    }

    /// Posts an invoice of that base with 20 % VAT, numbered by its type, and gives its key.
    std::string post_invoice(test::InvoiceForm& form, const std::string& type, accounting::Side side,
                             const Decimal& base, const std::string& revenue_or_cost) {
        const std::unique_ptr<accounting::autcis> numbers = numbering(pc, type);
        form.engine.form.zapiscislo = [&] { numbers->zapiscisla(); };

        const std::string key = type + "-1";
        const bool is_issued = side == accounting::Side::issued;
        form.documents.append({{"pdoklad", key},
                               {"doklad", numbers->cndokcislo},
                               {"datum", pc.clock.today()},
                               {"typobratu", type},
                               {"partner", "0001"}});
        form.engine.form.lcipridaj = true;
        form.engine.vytvordenndokl();
        EXPECT_TRUE(form.engine.vytvordphdokl(key, is_issued ? "V" : "P"));

        const Decimal vat = form.engine.vypdphzozakladu(base, 2);
        pc.session[form.engine.xdph].set(is_issued ? db::Values{{"vsum23t", base}, {"vdan23t", vat}}
                                                   : db::Values{{"psum23t", base}, {"pdan23t", vat}});
        accounting::Posting posting{.vstup = side,
                                    .pcenacel = base + vat,
                                    .pucet = is_issued ? "311" : revenue_or_cost,
                                    .psuvucet = is_issued ? revenue_or_cost : "321",
                                    .pnazov = is_issued ? "Služby" : "Oprava strechy"};
        form.engine.vytvordennik(posting);
        EXPECT_TRUE(form.save());
        form.engine.form.zapiscislo = {};
        return key;
    }

    /// The bank statement's lines are entered by hand: the customer pays, and the company pays its supplier.
    std::string post_bank_statement(test::InvoiceForm& form) {
        const std::unique_ptr<accounting::autcis> numbers = numbering(pc, "VU01");
        form.engine.form.zapiscislo = [&] { numbers->zapiscisla(); };
        const std::string key = "VU01-1";
        form.documents.append({{"pdoklad", key},
                               {"doklad", numbers->cndokcislo},
                               {"datum", pc.clock.today()},
                               {"typobratu", "VU01"}});
        form.engine.form.lcipridaj = true;
        form.engine.vytvordenndokl();
        db::Cursor& lines = form.lines();
        for (const auto& [account, counter, debit, credit] : {std::tuple("221", "311", 1200, 0),
                                                              {"311", "221", 0, 1200},
                                                              {"321", "221", 300, 0},
                                                              {"221", "321", 0, 300}}) {
            lines.append({{"ucet", account},
                          {"suv_ucet", counter},
                          {"ma_dat", debit},
                          {"dal", credit},
                          {"nazov", "Úhrada faktúry"}});
        }
        form.engine.ulozpdennik();
        EXPECT_TRUE(form.engine.ulozsada());
        form.engine.form.zapiscislo = {};
        return key;
    }

    void write_company_settings() {
        std::string file;
        for (const auto& [name, value] : {std::pair("f_nazov", "Ľubovnianska píla, s. r. o."),
                                          {"f_ulica", "Levočská"},
                                          {"f_cdomu", "7"},
                                          {"f_psc", "06401"},
                                          {"f_sidlo", "Stará Ľubovňa"},
                                          {"f_ico", "31415926"}}) {
            file += frame::settings_line(name, value);
        }
        test::Machine(installation.drives).files.write("FIRMA\\FIRMA.INI", file);
    }

    /// The lines of a statement whose last amount is not zero.
    static Lines amounts(AppWorkstation& workstation, const std::string& alias, const std::string& fields) {
        const std::string last = text::list_items(fields).back();
        return test::lines_of(workstation.session[alias], fields,
                              db::where([&](const db::Row& row) { return !row.number(last).is_zero(); }));
    }

    test::Installation installation;
    std::optional<test::ServerCompany> server;
    AppWorkstation pc = installation.workstation();
    std::string issued, bank;
};

INSTANTIATE_TEST_SUITE_P(On, CompanyLife, Values(Home::tables, Home::server),
                         [](const auto& info) { return info.param == Home::tables ? "Tables" : "Server"; });

TEST_P(CompanyLife, FromInstallToClosingTheBooksAgreeToTheCent) {
    install();
    log_in(pc);

    post_documents();
    const Books posted = books();
    EXPECT_THAT(posted.documents,
                ElementsAre("OF01-1|OF250001|OF01|2025-03-12|0001", "DF01-1|DF250001|DF01|2025-03-12|0001",
                            "VU01-1|VU250001|VU01|2025-03-12|"));
    EXPECT_THAT(posted.journal, ElementsAre("OF01-1|311|602|1200.00|0.00", "OF01-1|602|311|0.00|1000.00",
                                            "OF01-1|343|311|0.00|200.00", "DF01-1|518|321|250.00|0.00",
                                            "DF01-1|321|518|0.00|300.00", "DF01-1|343|321|50.00|0.00",
                                            "VU01-1|221|311|1200.00|0.00", "VU01-1|311|221|0.00|1200.00",
                                            "VU01-1|321|221|300.00|0.00", "VU01-1|221|321|0.00|300.00"));
    EXPECT_THAT(posted.vat,
                ElementsAre("OF01-1|V|1000.00|200.00|0.00|0.00", "DF01-1|P|0.00|0.00|250.00|50.00"));

    // A profit of 750 on services, 900 in the bank, and the VAT of 150 that the company owes.
    const Statements before = compute_statements(pc);
    EXPECT_THAT(before.income, ElementsAre("4|1000.00", "5|1000.00", "8|250.00", "10|250.00", "11|750.00",
                                           "29|750.00", "52|750.00", "60|750.00", "99|5500.00"));
    EXPECT_THAT(before.balance,
                ElementsAre("1|900.00|0.00|900.00", "31|900.00|0.00|900.00", "52|900.00|0.00|900.00",
                            "999|2700.00|0.00|2700.00", "61|900.00|0.00|900.00", "62|750.00|0.00|750.00",
                            "78|750.00|0.00|750.00", "79|150.00|0.00|150.00", "96|150.00|0.00|150.00",
                            "104|150.00|0.00|150.00", "999|2850.00|0.00|2850.00"));

    EXPECT_THAT(print_invoice(),
                AllOf(HasSubstr("Ľubovnianska píla, s. r. o."), HasSubstr("Ďurčo a syn, s. r. o."),
                      HasSubstr("Faktúra OF250001"), ContainsRegex("Celkom na úhradu\\s+1 200.00 EUR")));

    EXPECT_THAT(back_up(), FieldsAre(0, "", "Zálohovanie bolo ukončené...\n"));
    EXPECT_EQ(backed_up_books(), posted);

    damage();
    ASSERT_THAT(stored("pdennik", "pdoklad"), SizeIs(7));
    ASSERT_TRUE(restore()) << PrintToString(pc.dialogs.texts());
    EXPECT_EQ(books(), posted);

    ASSERT_TRUE(upgrade()) << PrintToString(pc.dialogs.texts());
    EXPECT_EQ(books(), posted);

    ASSERT_TRUE(close_period()) << PrintToString(pc.dialogs.texts());
    EXPECT_EQ(archived_books(), posted);
    EXPECT_THAT(pc.dialogs.texts(),
                ElementsAre(StartsWith("Vo zvolenom adresári sa nachádza nasledujúca záloha"),
                            StartsWith("POZOR !"), StartsWith("Uzávierka bola uskutočnená...")));

    // The closing ended the program: the next day the accountant logs in anew.
    AppWorkstation next_day = installation.workstation();
    log_in(next_day);
    EXPECT_EQ(books(), posted);
    EXPECT_EQ(compute_statements(next_day), before);
    EXPECT_THAT(archives(next_day), ElementsAre(on_server() ? "FIRMA_U25|2025" : "UCT2512|12/2025"));
    EXPECT_EQ(numbering(next_day, "OF01")->cndokcislo, "OF250002");
    EXPECT_EQ(archived_statements(next_day), before);
    EXPECT_THAT(next_day.dialogs.texts(), IsEmpty());
}

}  // namespace
}  // namespace virmo
