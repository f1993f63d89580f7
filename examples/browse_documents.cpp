// Logs in to the sample company and browses its issued invoices: a view, a tree of cost centres, document
// types or customers, conditions, and a chart of the rows that pass them. Run it in the installation's
// directory (`make example` lays one down first); the user is jana, without a password.

#include <QApplication>
#include <filesystem>
#include <iostream>

#include "controls/forms/frm_vysled.h"
#include "controls/forms/graf.h"
#include "frame/forms/forms.h"
#include "frame/startapp.h"
#include "platform/gui/main_window.h"
#include "platform/gui/start.h"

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

/// A browse form of the suite, as one is written: it only sets the properties of `frm_vysled`.
class Invoices : public controls::frm_vysled {
public:
    explicit Invoices(runtime::Runtime& runtime) : frm_vysled(runtime, "vydfakt") {
        set_caption("Vydané faktúry");
        calias = olecbo.cdaba = "podbfakt";
        ckluc = "primkey";
        defapodm = "O,N,C,T,f,p";
        grddefapolia = "faktura,datum,partner,nazov,cena,ucet_pr";
        grddefavelkost = "75,85,60,210,90,90";
        // The reports come later: a report list named here turns the print button on.
        crepodaba = "";
        tlbbrowser.add(cmdgraf, "graf.bmp", "Graf tržieb");
        cmdgraf.on_click = [this] { do_graf(); };
    }

    suite::cmdcommandbutton cmdgraf;  ///< the chart of the rows shown

private:
    void do_graf() {
        activatefilter();
        auto chart = std::make_unique<SalesChart>(runtime(), pfilter);
        chart->run_modal();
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
    if (!oapp.login()) return 0;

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
