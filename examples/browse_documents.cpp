// Logs in to the sample company and browses its issued invoices: a view, a tree of cost centres, document
// types or customers, conditions, and a chart of the rows that pass them. Its print button offers the
// current invoice and the journal listing. Run it in the installation's directory (`make example` lays one
// down first, with the sample reports in its ZOSTAVY); the user is jana, without a password.

#include <QApplication>
#include <filesystem>
#include <iostream>

#include "controls/forms/frm_vysled.h"
#include "controls/forms/graf.h"
#include "frame/forms/forms.h"
#include "frame/opendbf.h"
#include "frame/startapp.h"
#include "platform/gui/main_window.h"
#include "platform/gui/start.h"
#include "printing/forms/report_forms.h"
#include "printing/udajefaktury.h"
#include "suite/definition.h"

using namespace virmo;

namespace {

/// The chart of the invoices that the browse form shows, summed by month. The table `grafy` holds the
/// definition; a suite's form finds it there, this one makes it.
class SalesChart : public gui::Form {
public:
    SalesChart(runtime::Runtime& runtime, std::string filter) : Form(runtime, "predaj_graf") {
        set_caption("Tržby podľa mesiacov");
        resize(640, 400);
        define();
        chart.czdrojdaba = "predaj";
        chart.cpatagraf = "Fakturované s DPH";
        chart.whereclause = filter.empty() ? "" : "WHERE " + filter;
        chart.lulozitgraf = true;
        (new QVBoxLayout(this))->addWidget(&chart);
    }

    controls::graf chart{*this};

private:
    bool init(Arguments) override {
        if (!chart.init(true)) return false;
        // A chart that the user has stored keeps the look that he gave it.
        if (!chart.cijeuzvytvor) chart.nastavgraf();
        return true;
    }

    void define() {
        db::Cursor& grafy = session().create_cursor(
            "grafy", db::parse_fields("programfox C(30), programsql M, barshape I, charttype I, type I, "
                                      "elevation I, rotation I, ghlavicka C(40), gpata C(40), llegenda L, "
                                      "lhlavicka L, lpata L"));
        grafy.append({{"programsql",
                       "SELECT SUBSTR(DTOS(datum), 5, 2) AS mesiac, SUM(cena) AS suma FROM podbfakt"
                       " GROUP BY 1 ORDER BY 1"},
                      {"charttype", 51},
                      {"ghlavicka", "Tržby podľa mesiacov"},
                      {"gpata", "Fakturované s DPH"},
                      {"lhlavicka", true},
                      {"llegenda", true}});
    }
};

/// Where this program keeps its report list: in the installation directory.
std::string report_list(const runtime::Runtime& runtime) {
    return host::path::join(runtime.variables.text("e_cesta"), "ucetrepo");
}

/// Writes the report list anew; a suite's installation comes with its own.
void write_report_list(runtime::Runtime& runtime) {
    db::Session& session = runtime.session();
    db::Cursor& reports = session.create_cursor("reports", suite::definition("ucetrepo").fields);
    // A stored query: the journal of the whole year, by account. The invoices' conditions are not the
    // journal's.
    reports.append({{"skupina", "P"},
                    {"text", "Účtovný denník podľa účtov"},
                    {"report1", "DENNIK"},
                    {"typdat", 3},
                    {"cielalias", "dennik"},
                    {"programsql",
                     "SELECT j.ucet, d.datum, d.doklad, j.nazov, j.ma_dat, j.dal"
                     " FROM pdennik j JOIN doklady d ON j.pdoklad = d.pdoklad ORDER BY j.ucet, d.datum"},
                    {"prem1", "nadpis='Účtovný denník'"},
                    {"lnotwhere", true}});
    // A data method of the browse form, which the report selection reaches as its member `oform`.
    reports.append({{"skupina", "P"},
                    {"text", "Faktúra"},
                    {"report1", "FAKTURA"},
                    {"typdat", 4},
                    {"cielalias", "riadky"},
                    {"programfox", "oform.pripravfakturu"}});
    reports.copy_to(report_list(runtime));
    session.close("reports");
}

/// A partner's registration and VAT numbers, those that it has.
std::string identification(const db::Cursor& partner) {
    std::vector<std::string> numbers;
    for (const char* field : {"ico", "ic_dph"}) {
        if (const std::string number = partner.trimmed(field); !number.empty()) numbers.push_back(number);
    }
    return text::join(numbers, " / ");
}

/// A browse form of the suite, as one is written: it sets the properties of `frm_vysled`, and has the data
/// method of its invoice.
class Invoices : public controls::frm_vysled {
public:
    explicit Invoices(runtime::Runtime& runtime) : frm_vysled(runtime, "vydfakt") {
        set_caption("Vydané faktúry");
        calias = olecbo.cdaba = "podbfakt";
        ckluc = "primkey";
        defapodm = "O,N,C,T,f,p";
        grddefapolia = "faktura,datum,partner,nazov,cena,ucet_pr";
        grddefavelkost = "75,85,60,210,90,90";
        crepodaba = report_list(runtime);
        tlbbrowser.add(cmdgraf, "graf.bmp", "Graf tržieb");
        cmdgraf.on_click = [this] { do_graf(); };
        expose_method("pripravfakturu", [this](Arguments arguments) {
            pripravfakturu(arguments.size() > 1 ? arguments[1].text() : calias);
            return Value(true);
        });
    }

    suite::cmdcommandbutton cmdgraf;  ///< the chart of the rows shown

private:
    bool load() override {
        if (!frm_vysled::load()) return false;
        for (const char* alias : {"pdennik", "doklady", "partner", "skl_dokl", "skl_poh", "druh_skl"}) {
            frame::require_dbf(runtime(), alias, {.select = false});
        }
        return true;
    }

    void do_graf() {
        activatefilter();
        auto chart = std::make_unique<SalesChart>(runtime(), pfilter);
        chart->run_modal();
    }

    /// Fills `fa` from the current invoice of `alias`, with its lines from the delivery note in `riadky`.
    void pripravfakturu(const std::string& alias) {
        const db::Row invoice = session()[alias].row();
        const std::string number = invoice.trimmed("faktura");
        printing::udajefaktury document(runtime(), this);
        document.set({{"mena", "EUR"},
                      {"faktura", number},
                      {"doklad", invoice.trimmed("doklad")},
                      {"pdoklad", invoice.value("pdoklad")},
                      {"vsymbol", number},
                      {"ksymbol", "0308"},
                      {"datvyst", invoice.value("datum")},
                      {"datzdpln", invoice.value("datum")},
                      {"datsplat", invoice.value("dat_splat")},
                      {"dph2", runtime().variables.number("dph2").to_integer()},
                      {"cena_2", invoice.number("cena") - invoice.number("dan23")},
                      {"dan_2", invoice.value("dan23")},
                      {"cenabezdph", invoice.number("cena") - invoice.number("dan23")},
                      {"cenasdph", invoice.value("cena")},
                      {"b_iban", runtime().variables.text("f_iban1")},
                      {"vystavil", frame::oapp_or_defaults(runtime()).cuzivatel},
                      {"cursorname", "riadky"}});

        db::Cursor& partners = session()["partner"];
        if (partners.find("partner", invoice.value("partner"))) {
            document.set({{"partner", partners.trimmed("partner")},
                          {"prnazov", partners.trimmed("nazov")},
                          {"pradresa", partners.trimmed("ulica")},
                          {"prmesto", partners.trimmed("mesto")},
                          {"prpsc", partners.trimmed("psc")},
                          {"prstat", partners.trimmed("stat") == "SK" ? "Slovenská republika" : ""},
                          {"prident", identification(partners)}});
        }

        db::Cursor& lines = document.vytvorcursorfa();
        db::Cursor& notes = session()["skl_dokl"];
        if (notes.find("faktura", number)) {
            db::Cursor& cards = session()["druh_skl"];
            for (const db::Row& item :
                 session()["skl_poh"].collect(db::where("id_dl", notes.value("id_dl")))) {
                const bool has_card = cards.find("skl_cislo", item.value("skl_cislo"));
                lines.append({{"druh", has_card ? cards.trimmed("nazov") : item.trimmed("skl_cislo")},
                              {"mnozstvo", item.value("mnozstvo")},
                              {"jcena", item.number("pr_cena").rounded(2)}});
            }
        }
        document.prevoddopublic();
    }
};

int run() {
    host::PosixFileSystem disk;
    host::Files files(disk, host::Files::default_drives_directory(), std::filesystem::current_path());
    host::SystemClock clock;
    const auto dialogs = gui::start(files, "VIRMO - prehľad dokladov");
    if (!dialogs->attended()) {
        std::cerr << "browse_documents needs a display.\n";
        return 1;
    }
    host::SystemPrograms programs;
    host::SystemNetwork network;
    runtime::Runtime runtime({files, clock, *dialogs, programs, network}, "MIRT");
    gui::MainWindow window(runtime);

    frame::startapp oapp(runtime);
    frame::register_forms(runtime, true);
    controls::register_browse_forms(runtime);
    printing::register_report_forms(runtime);
    if (!oapp.login()) return 0;
    // The company's directory is current now, and the installation keeps the reports.
    runtime.files.search_path.push_back(host::path::join(runtime.variables.text("e_cesta"), "ZOSTAVY"));
    write_report_list(runtime);

    Invoices invoices(runtime);
    if (!invoices.start()) return 1;
    window.before_end = [&] { invoices.release(); };
    runtime.screen.run_events();
    return 0;
}

}  // namespace

int main() try { return run(); } catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
