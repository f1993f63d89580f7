/*
 * Drives the report service otlac through its public calls and checks what reaches the printer,
 * the preview, the export forms and the definition files. A test writes definitions with define,
 * describes a report in the list with list, sets variables or form properties and then calls the
 * service. Printed jobs collect in jobs and previews in ScriptedWindows, which takes the place of
 * the dialogs and the designer. Variables, jobs and the fields of a service keep their values from
 * one call to the next, so the order of the steps inside a test matters.
 */
#include <cstdlib>

#include "platform/db/select.h"
#include "printing/text_mode.h"
#include "report_office.h"
#include "support/process.h"

namespace virmo::printing {
namespace {

using namespace testing;
using host::Button;

// Answers without showing a window and keeps what it was asked. The PrintRoom and the test share
// one instance, so a test can change the answers between two calls of the service.
struct ScriptedWindows final : ReportWindows {
    std::optional<report::PrinterSettings> choose_printer(const report::PrinterSettings& offered) override {
        ++questions;
        // The offered settings come back unchanged, so the printer a job ends up on is the one the
        // service proposed. An empty result means the user cancelled.
        return cancels ? std::nullopt : std::optional(offered);
    }
    // Previews are kept apart from the printed jobs, so a test can tell which way a report went.
    // The caption becomes the target of the kept job.
    std::unique_ptr<report::Output> preview(const std::string& caption, StartJob,
                                            std::optional<Area> area) override {
        areas.push_back(area);
        return std::make_unique<KeptJob>(previews, Job{caption});
    }
    Extent main_window_size() override { return main_window; }
    bool is_top_level(const runtime::Form&) override { return top_level; }
    /// Adds "+" to the heading.
    void design(db::Session& session, const std::string& path) override {
        // The folder is dropped because the tests check just the name of the file that was given
        // to the designer.
        designed = host::path::name(path);
        report::Definition definition = report::read_definition(session, path);
        // The heading is the first item of the first band, the same one that heading_of reads. The
        // definition must have at least that one item.
        definition.bands[0].items[0].content += '+';
        report::write_definition(session, definition, path);
        // Runs after the edit is on disk, so a disk fault planned here strikes the service while
        // it saves and not the designer.
        if (after_design) after_design();
    }

    // Cancelled dialogs count too. Tests that print several times set it back to zero between the
    // prints.
    int questions = 0;
    bool cancels = false;
    std::vector<Job> previews;
    std::vector<std::optional<Area>> areas;
    // As long as this keeps its default, the service passes no area to preview.
    Extent main_window;
    bool top_level = false;
    std::string designed;
    // May stay empty; design then ends with its own write.
    std::function<void()> after_design;
};

// Adds scripted windows, a language and a dictionary to the office, along with readers for jobs
// and definitions.
struct Reports : ReportOffice {
    // The member windows has its initial value before this body runs, so the room receives a live
    // object.
    Reports() { runtime.service<PrintRoom>().windows = windows; }

    void speak(const char* language, const char* region) {
        pc.variables.set("e_jazyk", language);
        pc.variables.set("e_region", region);
    }
    // The dictionary holds one English entry, Zoznam to List, so a heading that reads List proves
    // that the lookup in it took place.
    void install_dictionary() {
        files.make_directory("DBVMTABINI");
        session.create_table("DBVMTABINI\\preklady", suite::definition("preklady").fields)
            ->append({{"jazyk", "EN"}, {"text", "Zoznam"}, {"preklad", "List"}});
    }
    /// The texts of the last job, which is then forgotten.
    Texts printed() {
        // Taking the jobs out keeps a later call from reporting an old job again when nothing new
        // was printed.
        const std::vector<Job> done = std::exchange(jobs, {});
        // No job gives an empty list, which is how the tests recognise that nothing was printed.
        // Of several jobs, the texts of the earlier ones are lost.
        return done.empty() ? Texts() : done.back().texts;
    }
    // Reads the raw records of a definition file. With type 1 the tests look at the printer
    // settings and margins, with type 5 at the labels.
    Texts rows_of(const std::string& path, std::string_view columns, int type) {
        return test::lines_of(*session.open_private(path), columns, db::where("objtype", type));
    }
    std::string heading_of(const std::string& path) {
        return report::read_definition(session, path).bands[0].items[0].content;
    }

    std::shared_ptr<ScriptedWindows> windows = std::make_shared<ScriptedWindows>();
};

// The lookup.

TEST_F(Reports, EachPlaceServesOnlyWhenThoseBeforeItHaveNothing) {
    speak("CZ", "CZ");
    list();
    // This copy has no language suffix and its heading would show up in a job, so the test also
    // proves that the machine's folder serves nothing but the _cz name.
    const std::string machine = pc.oapp.cdirhwprofil + "\\ZOZNAM";
    define(machine, "never");

    for (const std::string application : {"ZOSTAVY", "UKVAL"}) {
        // The places stand in the order of the search. The flag is the lpreklad expected there:
        // false where the _cz copy serves, true where the plain name does.
        const std::pair<std::string, bool> places[] = {
            {machine + "_cz", false},
            {"USERREPO\\zoznam_cz", false},
            {application + "\\ZOZNAM_CZ", false},
            {"USERREPO\\ZOZNAM", true},
            {application + "\\ZOZNAM", true},
        };
        // The heading tells the places apart by file name and first letter: USERREPO\zoznam_cz
        // prints zoznam_czU, while ZOSTAVY\ZOZNAM_CZ prints ZOZNAM_CZZ.
        for (const auto& [place, translated] : places) define(place, host::path::name(place) + place.front());

        otlac service(runtime, &form);
        // The flag decides which application folder is searched: ZOSTAVY without it, UKVAL with
        // it.
        service.ltlactmpreport = application == "UKVAL";
        for (const auto& [place, translated] : places) {
            service.tlac("zoznam");
            EXPECT_THAT(printed(), ElementsAre(host::path::name(place) + place.front(), "F2", "F3", "F1"));
            EXPECT_EQ(service.lpreklad, translated) << place;
            // Removing the place that has just served makes the next one the first that still has
            // the report.
            report::remove_definition(files, place);
        }
        // All five places are empty now. Each application adds one message, hence the two that are
        // expected after the loop.
        service.tlac("zoznam");
        EXPECT_THAT(printed(), IsEmpty());
    }
    EXPECT_THAT(pc.dialogs.texts(), AllOf(SizeIs(2), Each("Neexistuje výstupná zostava 'ZOZNAM.FRX'")));
    EXPECT_THAT(names_in("C:\\TEMP"), IsEmpty());
}

// crepoapp is assigned after the service was built and still counts, so the folder must be read at
// the time of the search and not in the constructor. The temporary copy has to be gone afterwards.
TEST_F(Reports, ReportsApplicationIsTheOneNamedWhenTheLookupRuns) {
    list();
    define("SKVAL\\ZOZNAM", "Sklad");
    otlac service(runtime, &form);
    service.ltlactmpreport = true;
    service.crepoapp = "SKVAL";

    service.tlac("zoznam");

    EXPECT_THAT(printed(), ElementsAre("Sklad", "F2", "F3", "F1"));
    EXPECT_THAT(pc.dialogs.texts(), IsEmpty());
    EXPECT_THAT(names_in("C:\\TEMP"), IsEmpty());
}

TEST_F(Reports, ListComesFromTheFormAndGivesTheVariantAndItsVariables) {
    {
        // The inner scope drops the handle on the new table before the service opens the same
        // table by name.
        const auto table = session.create_table("skladrepo", suite::definition("ucetrepo").fields);
        table->append({{"reportname", "A"},
                       {"report2", "B"},
                       {"report5", "C"},
                       {"typdat", 1},
                       {"prem1", "kto='prvý'"},
                       {"prem2", "kto='druhý'"}});
    }
    // The form can name a list other than the usual one. This table has the fields of ucetrepo
    // under a name of its own.
    form.set_property("crepodaba", "skladrepo");
    otlac service(runtime, &form);
    service.open_list("skladrepo");

    // Variant 2 has both report2 and prem2. Variant 5 has report5 but no prem5 and falls back to
    // prem1. Variant 7 has neither, so it takes reportname A and prem1.
    for (const auto& [variant, name, who] :
         {std::tuple(2, "B", "druhý"), {5, "C", "prvý"}, {7, "A", "prvý"}}) {
        // The detail expression is the variable itself, so it is printed once for each of the
        // three invoices.
        define(name, name, "rvar.kto");
        form.add_property("ncisloreportu", variant);
        service.tlac();
        EXPECT_THAT(printed(), ElementsAre(name, who, who, who));
    }
}

// A name that the list lacks leads to the form's creport. The rows come as F2, F1, without the
// sorting and the cursor that recipe 2 of the unrelated entry would bring.
TEST_F(Reports, NameOutsideTheListRunsTheFormsOwnReportUnderItsFilter) {
    list({{"typdat", 2}, {"cielalias", "tl"}});
    define("VLASTNA", "Vlastná");
    form.set_property("creport", "vlastna");
    form.set_property("pfilter", "stav = 'A'");
    // The list is made the current table on purpose: the rows must come from the form's alias,
    // whatever is selected.
    session.select("reports");

    otlac(runtime, &form).tlac("ina");

    EXPECT_THAT(printed(), ElementsAre("Vlastná", "F2", "F1"));
}

// Editing, resetting and printing are all tried with names that climb out of the folders, with
// either kind of slash, or that start at a drive. The report exists at that place, so a message
// saying it doesn't shows that the name was refused and not merely missed.
TEST_F(Reports, NameNeverLeadsOutOfTheReportFolders) {
    speak("EN", "SK");
    define("C:\\TAJNE\\X");
    // Taken after define, so the comparison at the end covers the report's own files as well as
    // stray new ones.
    const auto before = test::read_tree(installation.drives / "c/TAJNE");

    for (const std::string name : {"..\\TAJNE\\X", "../../TAJNE/X", "C:\\TAJNE\\X"}) {
        list({{"report1", name}});
        for (const bool from_application : {false, true}) {
            otlac service(runtime, &form);
            service.ltlactmpreport = from_application;
            service.modirepo(true);
            service.modirepo(false, true);
            // With yes as the answer, a question cannot be what keeps modizrus from deleting.
            pc.dialogs.answers = {Button::yes};
            service.modizrus();
            service.tlac();
            EXPECT_EQ(pc.dialogs.texts().back(), "Report file '" + name + ".FRX' doesn't exist !");
        }
    }
    EXPECT_THAT(jobs, IsEmpty());
    EXPECT_EQ(windows->designed, "");
    EXPECT_EQ(test::read_tree(installation.drives / "c/TAJNE"), before);
}

// MYREPORTS needs both the region SK and the currency EUR; changing either one leads to USERREPO.
// The folder can be read straight after construction, so a new service is built for each case.
TEST_F(Reports, ModifiedCopiesLieInTheFolderOfTheRegionAndTheCurrency) {
    const std::tuple<const char*, const char*, const char*> cases[] = {{"SK", "EUR", "MYREPORTS"},
                                                                       {"SK", "SKK", "USERREPO"},
                                                                       {"CZ", "EUR", "USERREPO"},
                                                                       {"CZ", "CZK", "USERREPO"}};
    for (const auto& [region, currency, folder] : cases) {
        pc.variables.set("e_region", region);
        pc.variables.set("e_mena", currency);
        EXPECT_EQ(otlac(runtime, &form).cadrmodirepo, folder) << region << currency;
    }
}

// The data.

TEST_F(Reports, RecipesGiveTheirRowsOrSayWhyNot) {
    const std::string failed = "Chyba vytvorenia dát, zostava nebude vytlačená...";
    // The fields of entry are laid over a fresh list entry that has tl as its target. No rows
    // together with a message means that the recipe failed or found nothing.
    const struct {
        db::Values entry;
        Texts rows;
        Texts messages = {};
    } cases[] = {
        {{{"typdat", 1}, {"lnotwhere", true}}, {"F2", "F1"}},
        {{{"typdat", 2}, {"zdrojalias", "faktury"}}, {"F1", "F2"}},
        {{{"typdat", 2}, {"zdrojalias", "faktury"}, {"lnotwhere", true}}, {"F1", "F2", "F3"}},
        {{{"typdat", 2}, {"zdrojalias", "pom"}, {"programfox", "urob.prg"}}, {"P"}},
        {{{"typdat", 2}, {"zdrojalias", "chyba"}}, {}, {failed}},
        {{{"typdat", 2}, {"cielalias", ""}}, {}, {"Nemáte zadaný cieľový ALIAS !", failed}},
        {{{"typdat", 3}, {"programsql", "SELECT * ;\r\nFROM faktury"}}, {"F1", "F2"}},
        {{{"typdat", 3}, {"programsql", "select * from faktury where stav = 'N' into cursor tl"}}, {"F3"}},
        {{{"typdat", 3}, {"programsql", "DO urob"}, {"zdrojalias", "pom"}}, {"P"}},
        {{{"typdat", 3}, {"programsql", "SELECT * FROM chyba"}}, {}, {failed}},
        {{{"typdat", 3}}, {}, {"Nemáte zapisany kod SQL !", failed}},
        {{{"typdat", 3}, {"programsql", "SELECT * FROM faktury WHERE .F."}},
         {},
         {"Tlačová zostava neobsahuje žiadne údaje..."}},
        {{{"typdat", 4}, {"programfox", "thisform.odata.vyber"}}, {"F2", "F1"}},
        {{{"typdat", 4}, {"programfox", "urob"}}, {}, {failed}},
    };
    // With an empty heading the job contains just the rows, which can then be compared directly.
    define("ZOZNAM", "");
    // Leaves its row in pom and not in tl, so a recipe succeeds with it only if zdrojalias names
    // pom. The row has stav A and therefore passes the form's filter.
    runtime.define_program("urob", [&](Arguments) {
        db::run_select(session,
                       "SELECT 'P' AS cislo, 'A' AS stav FROM faktury WHERE stav = 'N' INTO CURSOR pom");
        return true;
    });
    Object data;
    // Receives the finished WHERE clause first and the alias to browse second. It builds the
    // cursor itself and gets no sort order, which is why F2 stays before F1.
    data.expose_method("vyber", [&](Arguments given) {
        db::run_select(session,
                       "SELECT * FROM " + given[1].text() + ' ' + given[0].text() + " INTO CURSOR tl");
        return true;
    });
    form.expose_member("odata", data);
    // The words ORDER and INTO stand inside a quoted text. Whoever looks for clauses in the
    // statement must not take them for real ones.
    form.set_property("pfilter", "stav = 'A' AND cislo != 'ORDER INTO'");
    form.set_property("porder", "cislo");

    // One service runs all the cases, so anything left over from a failed recipe would spoil the
    // next one.
    otlac service(runtime, &form);
    service.cpovaliasbrowser = "faktury";
    for (const auto& [entry, rows, messages] : cases) {
        SCOPED_TRACE(PrintToString(entry));
        list({{"cielalias", "tl"}});
        // Overwrites single fields of the entry, including cielalias in the case that checks an
        // empty target.
        session["reports"].set(entry);
        pc.dialogs.messages.clear();

        service.tlac();

        EXPECT_EQ(printed(), rows);
        EXPECT_EQ(pc.dialogs.texts(), messages);
        EXPECT_EQ(session.find("tl"), nullptr);
        // The current table and its record must be those from before the print, although the
        // report has read through the rows.
        EXPECT_EQ(session.current()->trimmed("cislo"), "F3");
    }
    EXPECT_EQ(service.ccursorzavri, "tl");
}

// When ctypapl is M, a data program gets 1 and the entry's cislo, here 17, as extra arguments. In
// recipe 4 it also gets the bare filter and the order, where the other application gets a ready
// WHERE clause and an alias.
TEST_F(Reports, DataProgramsOfThePayrollGetOtherArguments) {
    using Given = std::vector<Value>;
    const std::tuple<const char*, int, Given> cases[] = {
        {"U", 2, {}}, {"M", 2, {1, 17}}, {"U", 4, {"WHERE .T.", ""}}, {"M", 4, {".T.", "cislo", 1, 17}}};
    Given given;
    runtime.define_program("urob", [&](Arguments arguments) {
        given.assign(arguments.begin(), arguments.end());
        return true;
    });
    form.set_property("pfilter", ".T.");
    form.set_property("porder", "cislo");
    for (const auto& [application, recipe, arguments] : cases) {
        pc.oapp.ctypapl = application;
        list({{"typdat", recipe}, {"cielalias", "tl"}, {"programfox", "urob"}, {"cislo", 17}});
        // Preparing the data is enough to run the program; no definition is needed because nothing
        // is printed.
        otlac(runtime, &form).pripravdata();
        EXPECT_EQ(given, arguments);
    }
}

// The first graf leaves tl open for the graph. The second one fails on an unknown field, and if
// the old tl were still there, its existence would look like success.
TEST_F(Reports, FailedQueryDoesNotPassAnEarlierCursorOffAsItsResult) {
    list({{"typdat", 3}, {"cielalias", "tl"}, {"programsql", "SELECT * FROM faktury"}});
    {
        otlac service(runtime, &form);
        service.graf();
        EXPECT_EQ(session.current_alias(), "tl");

        form.set_property("pfilter", "chyba = 1");
        service.graf();
        EXPECT_FALSE(service.lciok);
        EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Chyba vytvorenia dát, graf nebude zobrazený..."));
    }
    // The service is gone by now, and no cursor may outlive it.
    EXPECT_EQ(session.find("tl"), nullptr);
}

// Without a query the rows keep the order of _tllabels and each comes nlabelsdruh times, here B,
// B, A, A, with the bytes of its picture (62 and 61 in hexadecimal). With lqrrand they are
// selected once each and sorted by porder.
TEST_F(Reports, LabelsAreRepeatedWithTheirPicturesUnlessTakenByQuery) {
    db::Cursor& labels = session.create_cursor("_tllabels", db::parse_fields("cislo C(3), polegen G"));
    labels.append({{"cislo", "B"}, {"polegen", Bytes{"b"}}});
    labels.append({{"cislo", "A"}, {"polegen", Bytes{"a"}}});
    list({{"cielalias", "tl"}});
    form.set_property("porder", "cislo");
    otlac service(runtime, &form);
    service.llabels = true;
    service.nlabelsdruh = 2;

    service.pripravdata();
    EXPECT_THAT(test::lines_of(session["tl"]), ElementsAre("B|62", "B|62", "A|61", "A|61"));

    service.lqrrand = true;
    service.pripravdata();
    EXPECT_THAT(test::lines_of(session["tl"], "cislo"), ElementsAre("A", "B"));
}

// The character right after the equals sign decides: a quote gives text, a dot a logical value,
// anything else a number read as far as it goes. So 12.5 ks is 12.5, and a blank before 'A' turns
// it into 0. The split is at the first equals sign, which keeps a=Prehľad whole.
TEST_F(Reports, VariablesTakeTheirTypeFromTheirFirstCharacter) {
    list({{"prem1",
           " nadpis='a=Prehľad' \r\nlsumy=.t.\r\npocet=12.5 ks\r\nx= 'A'\r\ny= 5\r\nq=\"\r\nz "
           "=1\r\nbez\r\n=3"}});
    otlac(runtime, &form).vytvorobjektprem();

    const db::Values expected{
        {"nadpis", "a=Prehľad"}, {"lsumy", true}, {"pocet", 12.5_d}, {"x", 0}, {"y", 5}, {"q", ""}};
    // The service that built rvar was a temporary; the object lives on among the variables, where
    // report expressions find it.
    const Object& rvar = *pc.variables.object("rvar");
    for (const auto& [name, value] : expected) EXPECT_EQ(rvar.property(name), value) << name;
    // A blank between name and equals sign, a missing equals sign and a missing name all make the
    // line count for nothing. A blank before the name does no harm, as nadpis shows.
    EXPECT_FALSE(rvar.property("z") || rvar.property("bez"));
}

// Output.

TEST_F(Reports, SettingsDecideThePrinterAndTheDialog) {
    // Variables stay set from case to case. The fourth asks nothing because e_protaz is still
    // false from the second, and the fifth offers ihly because e_prdefa still holds it. Under the
    // listener e_potaz decides instead, except for the XPS printer, which goes ahead without a
    // question.
    const struct {
        db::Values settings;
        bool listener;
        int questions;
        std::string printer;
    } cases[] = {
        {{{"e_prdefa", "ihly"}}, false, 1, "laser"},
        {{{"e_protaz", false}, {"e_prdefa", " "}}, false, 1, "laser"},
        {{{"e_prdefa", "odpojená"}}, false, 1, "laser"},
        {{{"e_prdefa", "ihly "}}, false, 0, "ihly"},
        {{{"e_potaz", true}}, true, 1, "ihly"},
        {{{"e_prdefa", "XPS Writer"}}, true, 0, "XPS Writer"},
    };
    define("ZOZNAM");
    for (const auto& [settings, listener, questions, printer] : cases) {
        for (const auto& [name, value] : settings) pc.variables.set(name, value);
        list({{"rpbh9", listener}});
        otlac(runtime, &form).tlac();
        // Resetting the counter here makes the number belong to one case.
        EXPECT_EQ(std::exchange(windows->questions, 0), questions) << settings;
        EXPECT_EQ(jobs.back().target, printer) << settings;
    }
    // Two notices for six prints: those are the two cases under the listener.
    EXPECT_THAT(pc.dialogs.notices, ElementsAre("Generovanie zostavy...", "Generovanie zostavy..."));

    jobs.clear();
    pc.variables.set("e_prdefa", "");
    windows->cancels = true;
    otlac(runtime, &form).tlac();
    EXPECT_THAT(jobs, IsEmpty());
}

// Three labels with equal height and growing distance from the left show that the columns are
// filled across the page and not downwards.
TEST_F(Reports, LabelsUnderTheListenerPrintAcrossAfterTheDialog) {
    define("ZOZNAM.LBX", "", "cislo", "columns=3");
    list({{"reporttype", "L"}, {"rpbh9", true}});

    otlac(runtime, &form).tlac();

    EXPECT_EQ(windows->questions, 1);
    // Stops the test here if there is no job, since the next lines index into it.
    ASSERT_THAT(jobs, SizeIs(1));
    const std::vector<report::Mark>& marks = jobs[0].first_page.marks;
    ASSERT_THAT(marks, SizeIs(3));
    EXPECT_EQ(marks[0].box.y, marks[2].box.y);
    EXPECT_LT(marks[0].box.x, marks[1].box.x);
    EXPECT_LT(marks[1].box.x, marks[2].box.x);
    EXPECT_THAT(jobs[0].texts, ElementsAre("F2", "F3", "F1"));
}

TEST_F(Reports, XpsPrinterMeansAFileOnTheClient) {
    define("ZOZNAM", "Došlé faktúry");
    list();
    pc.variables.set("e_prdefa", "Súbor XPS");
    otlac service(runtime, &form);

    service.tlac();

    // The name of the file is chosen by the service, so it is searched for by pattern. The text is
    // then read back with mutool, which must be installed where the test runs.
    const auto written = files.list_files("C:\\XPSPRINT", "??????????.xps");
    ASSERT_THAT(written, SizeIs(1));
    EXPECT_THAT(test::output_of({"mutool", "draw", "-F", "txt", "-o", "-", files.native(written[0].path)}),
                HasSubstr("Došlé faktúry"));
    EXPECT_EQ(windows->questions, 0);
}

// Printing writes the chosen printer into the definition. Neither the print of XD_FABATCH1 nor one
// made while a colleague has the file open may change anything on disk, yet both still produce
// their job.
TEST_F(Reports, PrintStoresThePrinterButKeepsTheOrientation) {
    for (const char* name : {"ZOZNAM", "XD_FABATCH1"}) {
        define(name, "Zoznam", "cislo", "landscape");
        list({{"report1", name}});
    }
    const auto before = test::read_tree(installation / "");
    otlac service(runtime, &form);
    service.ncopies = 3;

    service.tlac("xd_fabatch1");
    {
        // The colleague's session ends with this block. That releases the file, so the next print
        // can store the settings.
        test::Workstation colleague(installation.drives);
        colleague.session.open("ZOZNAM.FRX");
        service.tlac("zoznam");
    }
    EXPECT_EQ(test::read_tree(installation / ""), before);

    service.tlac("zoznam");
    // The user field gets pd_ok along with the settings. The three copies are missing from the
    // stored text; they travel with the job alone.
    EXPECT_THAT(rows_of("ZOZNAM.FRX", "expr,user", 1),
                ElementsAre("ORIENTATION=1\r\nPAPERSIZE=9\r\nDEVICE=laser\r\n|pd_ok"));
    ASSERT_THAT(jobs, SizeIs(3));
    EXPECT_GT(jobs[2].first_page.paper.width, jobs[2].first_page.paper.height);
    EXPECT_EQ(jobs[2].settings.number("COPIES"), 3);

    const auto stored = test::read_tree(installation / "");
    service.tlac("zoznam");
    // A repeated print with the same printer must leave the files as they are.
    EXPECT_EQ(test::read_tree(installation / ""), stored);
}

// printerzapdefa puts the current printer into the definition and printerzapvyb takes it out
// again. The switch to laser in between proves that ihly comes from the file.
TEST_F(Reports, StoredPrinterCanBeMadeCurrentAgain) {
    define("ZOZNAM", "Zoznam", "cislo", "paper=100x50");
    PrintRoom& room = runtime.service<PrintRoom>();
    otlac service(runtime, &form);
    // Neither call takes a name, so the report has to be set here first.
    service.cskreport = "ZOZNAM.FRX";

    room.switch_to("ihly");
    service.printerzapdefa();
    room.switch_to("laser");
    service.printerzapvyb();

    EXPECT_EQ(room.current()->device(), "ihly");
    // The definition's own paper is kept: a width of 100 comes back as 1000, in tenths.
    EXPECT_EQ(room.current()->number("PAPERWIDTH"), 1000);
}

// Region HU changes the date format while a report runs, recipe 2 opens tl, and ltlactmpreport
// makes a temporary copy. All three must be undone whether the call returns or throws.
TEST_F(Reports, EveryWayOutRestoresTheDateFormatAndRemovesTheTemporaryCopy) {
    speak("SK", "HU");
    runtime.formats.century = true;
    // The export form fails with the same error as the bad expression, so a single check fits all
    // three operations.
    runtime.define_form("e_repoexpnew", [&](Arguments) -> Value { fail(Errc::unknown_name, "chyba"); });
    otlac service(runtime, &form);
    service.ltlactmpreport = true;
    const auto expect_tidy = [&] {
        EXPECT_EQ(runtime.formats.date_style, DateStyle::german);
        EXPECT_THAT(names_in("C:\\TEMP"), IsEmpty());
        EXPECT_EQ(session.find("tl"), nullptr);
        EXPECT_EQ(session.current_alias(), "faktury");
    };

    for (const bool listener : {false, true}) {
        list({{"rpbh9", listener}, {"typdat", 2}, {"cielalias", "tl"}, {"zdrojalias", "faktury"}});
        define("UKVAL\\ZOZNAM", "Zoznam", "DATE()");
        service.tlac();
        // The year comes first in the print, while expect_tidy finds the German style again right
        // afterwards.
        EXPECT_THAT(printed(), Contains("2025.03.12"));
        expect_tidy();

        define("UKVAL\\ZOZNAM", "Zoznam", "chyba");
        const std::function<void()> operations[] = {[&] { service.tlac(); }, [&] { service.tlpreview(); },
                                                    [&] { service.tlexport(); }};
        for (const auto& operation : operations) {
            EXPECT_FAILS(operation(), Errc::unknown_name, "chyba");
            expect_tidy();
        }
    }
    // The good prints were taken out by printed, so this is about the failing ones: they must
    // leave no job behind.
    EXPECT_THAT(jobs, IsEmpty());
}

TEST_F(Reports, ExportFormsGetOnlyTheRowsOfTheReport) {
    define("ZOZNAM");
    list();
    form.set_property("pfilter", "stav = 'A'");
    form.add_property("email_type", "F");
    Texts seen;
    // Notes in turn the rows the form can see, its arguments and the calias at that moment, so one
    // list shows the whole state during the call.
    const auto look = [&](Arguments arguments) {
        seen = test::lines_of(*session.current(), "cislo");
        for (const Value& argument : arguments) seen.push_back(argument.text());
        seen.push_back(form.property("calias")->text());
        return true;
    };
    runtime.define_form("e_repoexpnew", look);
    runtime.define_form("e_expexcel", look);
    otlac service(runtime, &form);

    service.tlexport({}, "a.pdf", "jana@example.sk");
    // Emptying seen lets the next check prove that the form was not opened at all.
    EXPECT_THAT(std::exchange(seen, {}), ElementsAre("F2", "F1", "ZOZNAM.FRX", "a.pdf", "jana@example.sk",
                                                     "Zoznam Faktúr", "PDF", "F", "faktury"));
    // The filter is lifted again, so all three invoices are visible.
    EXPECT_EQ(session["faktury"].count(), 3);

    // Recipe 1 produces no cursor of its own, and the Excel form is not opened for it.
    service.exportexcel();
    EXPECT_THAT(seen, IsEmpty());
    list({{"typdat", 2}, {"cielalias", "tl"}, {"zdrojalias", "faktury"}});
    service.exportexcel();
    // During the call calias points to the prepared cursor tl; afterwards the form has its own
    // alias back.
    EXPECT_THAT(seen, ElementsAre("F2", "F1", "ALL", "tl"));
    EXPECT_EQ(form.property("calias"), Value("faktury"));
}

// Text mode looks for a definition with D_ before the name, so the existing ZOZNAM does not help
// the first print.
TEST_F(Reports, TextModeGoesRawInPiecesUpToTheBell) {
    define("ZOZNAM");
    list();
    otlac service(runtime, &form);
    service.ltlacdos = true;
    service.ltldosexform = false;

    service.tlac();
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Neexistuje výstupná zostava"));

    windows->questions = 0;
    define("D_ZOZNAM", "Text");
    service.tlac();
    // The job consists of pieces that may split a word, so they are joined before the search.
    EXPECT_THAT(text::join(printed(), ""), ContainsRegex("Text\\s+F2\\s+F3\\s+F1"));
    EXPECT_EQ(std::exchange(windows->questions, 0), 1);

    pc.variables.set("e_potaz", false);
    pc.variables.set("e_prdefa", "ihly");
    service.tlac();
    EXPECT_EQ(jobs.back().target, "ihly");
    EXPECT_EQ(windows->questions, 0);
    // Without this the jobs printed so far would hide whether the cancelled one printed.
    jobs.clear();

    pc.variables.set("e_potaz", true);
    windows->cancels = true;
    service.tlac();
    EXPECT_THAT(jobs, IsEmpty());
    windows->cancels = false;
    pc.variables.release("e_potaz");

    // No row passes this filter. The print ends with a notice, and the text file it works with
    // must still be removed.
    form.set_property("pfilter", ".F.");
    service.tlac();
    EXPECT_THAT(pc.dialogs.notices, ElementsAre("Zostava je prázdna !"));
    EXPECT_THAT(names_in("."), Not(Contains(EndsWith(".TMP"))));

    // Pieces are ten characters long, so 25 characters give 10, 10 and 5.
    send_text(runtime, "0123456789abcdefghijKLMNO");
    EXPECT_THAT(printed(), ElementsAre("0123456789", "abcdefghij", "KLMNO"));
    // The piece that contains the bell is still sent whole. The rest, KLMNO, is dropped and a form
    // feed takes its place.
    send_text(runtime, "0123456789ab\adefghijKLMNO");
    EXPECT_THAT(printed(), ElementsAre("0123456789", "ab\adefghij", "\f"));
}

// Adjusting definitions.

TEST_F(Reports, MarginsMoveThePrintAndCanBeTakenBack) {
    define("ZOZNAM", "Zoznam", "cislo", "left=25.4");
    list({{"vertposun", true}, {"rpbh9", true}});
    otlac service(runtime, &form);
    // Prints and returns the left edge of the heading, its top and the top of the first row.
    // Shifting down moves the rows but not the heading, hence the two heights.
    const auto places = [&] {
        service.tlac();
        const std::vector<report::Mark>& marks = jobs.back().first_page.marks;
        return std::vector{marks[0].box.x, marks[0].box.y, marks[1].box.y};
    };
    const std::vector<double> unshifted = places();
    const auto shifted = [&](int right, int down) {
        return Pointwise(DoubleNear(0.01), {unshifted[0] + right, unshifted[1], unshifted[2] + down});
    };
    service.printerzapdefa();

    for (const auto& [right, down] : {std::pair(300, 500), {-200, 300}}) {
        // Reads the stored margin and shifts into the fields and would overwrite new values, so it
        // comes before they are set.
        service.hposzistiorig();
        service.nposunoffset = right;
        service.nposunvert = down;
        service.hposuprav();
        service.vposuprav();
        EXPECT_THAT(places(), shifted(right, down));
    }
    // The margin of 25.4 is stored as 10000 in user. The position is 10000 - 200 = 9800: the
    // second shift replaces the 300 of the first and is not added to it.
    EXPECT_THAT(rows_of("ZOZNAM.FRX", "user,hpos,supexpr", 1), ElementsAre("10000|9800.000|300"));

    // Clearing the fields proves that the values below are read from the file.
    service.norigoffset = service.nposunoffset = service.nposunvert = 0;
    service.hposzistiorig();
    EXPECT_THAT((std::array{service.norigoffset, service.nposunoffset, service.nposunvert}),
                ElementsAre(10000, -200, 300));
    service.hposreset();
    // The reset takes back the sideways shift alone; the 300 downwards stays.
    EXPECT_THAT(places(), shifted(0, 300));
    EXPECT_EQ(session.find("oreport"), nullptr);
}

TEST_F(Reports, LabelsAreTranslatedInEachOfTheThreeWays) {
    speak("EN", "SK");
    install_dictionary();
    define("UKVAL\\ZOZNAM");
    define("ZOZNAM");
    // Noted before the first translation, with the widths, so that frxunln has to bring back both
    // text and size.
    const Texts labels = rows_of("ZOZNAM.FRX", "expr,width", 5);
    list();
    otlac service(runtime, &form);

    service.tlpreview();
    EXPECT_THAT(windows->previews.back().texts, ElementsAre("List", "F2", "F3", "F1"));
    service.frxunln();
    EXPECT_EQ(rows_of("ZOZNAM.FRX", "expr,width", 5), labels);

    // frxtranslate works on the definition that is open as oreport and then selects the alias it
    // was given.
    session.open("ZOZNAM.FRX", db::Sharing::shared, "oreport");
    service.frxtranslate("reports");
    EXPECT_EQ(heading_of("ZOZNAM"), "List");
    EXPECT_EQ(session.current_alias(), "reports");

    session.select("faktury");
    session["reports"].set("rpbh9", true);
    // Third way: under the listener a temporary copy is translated, and the report in UKVAL keeps
    // its own label.
    service.ltlactmpreport = true;
    service.tlpreview();
    EXPECT_EQ(windows->previews.back().target, "Náhľad [zoznam faktúr]");
    EXPECT_THAT(windows->previews.back().texts, Contains("List"));
    EXPECT_EQ(heading_of("UKVAL\\ZOZNAM"), "Zoznam");
}

// e_previw must be opened for the second preview alone, when the form is a top-level one; the
// report itself is shown both times.
TEST_F(Reports, PreviewFromATopLevelFormAloneHasAHolder) {
    define("ZOZNAM");
    list();
    int holders = 0;
    runtime.define_form("e_previw", [&](Arguments) { return ++holders; });
    otlac service(runtime, &form);

    service.tlpreview();
    windows->top_level = true;
    service.tlpreview();

    EXPECT_EQ(holders, 1);
    EXPECT_THAT(windows->previews, SizeIs(2));
}

TEST_F(Reports, PreviewUnderTheListenerCoversTheMainWindow) {
    list({{"rpbh9", true}});
    define("ZOZNAM");
    otlac service(runtime, &form);

    service.tlpreview();
    windows->main_window = {1024, 700};
    service.tlpreview();

    EXPECT_THAT(windows->areas, ElementsAre(std::nullopt, ReportWindows::Area{0, 0, 1024, 700}));
    EXPECT_EQ(pc.variables.number("prwzoom"), 5);
}

// The label would close the string and call chyba if it were pasted into an expression as it
// stands. It has to come out as plain text, without the backslash and n, which are two characters
// here.
TEST_F(Reports, QuotesInALabelDoNotBecomeCode) {
    speak("EN", "SK");
    define("ZOZNAM", "Firma \"+chyba()+\"\\n a syn");
    list();
    otlac(runtime, &form).tlpreview();
    EXPECT_THAT(windows->previews.back().texts, Contains("Firma \"+chyba()+\" a syn"));
}

// Modified copies.

struct Customising : Reports {
    // The member home is initialised before this body runs and so still gets the real value of
    // HOME.
    Customising() {
        // The desktop's trash, on the same file system.
        setenv("HOME", installation.drives.directory().c_str(), 1);
        // The trash lies in the folder Trash below this directory, where the tests count its
        // files.
        setenv("XDG_DATA_HOME", installation.drives.directory().c_str(), 1);
    }
    ~Customising() override {
        // The environment belongs to the whole process, so tests that run later would otherwise
        // inherit a deleted folder.
        setenv("HOME", home.c_str(), 1);
        unsetenv("XDG_DATA_HOME");
    }

    const std::string home = std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/";
};

TEST_F(Customising, EditsBecomeTheModifiedCopyAndTheOldOneGoesToTheTrash) {
    define("ZOSTAVY\\ZOZNAM.LBX");
    list({{"reporttype", "L"}});
    const std::string modified = "MYREPORTS\\ZOZNAM.LBX";
    otlac service(runtime, &form);

    // The first edit finds no copy and starts from the original. The second goes on from the copy.
    // The third starts from the original again, but no keeps the old copy. The fourth replaces it,
    // so one plus sign is left.
    const std::tuple<bool, Button, std::string> edits[] = {{true, Button::no, "Zoznam+"},
                                                           {true, Button::yes, "Zoznam++"},
                                                           {false, Button::no, "Zoznam++"},
                                                           {false, Button::yes, "Zoznam+"}};
    for (const auto& [from_modified, answer, heading] : edits) {
        pc.dialogs.answers = {answer};
        service.modirepo(from_modified);
        // The designer works on a copy with X after the name, and labels are edited as .FRX too.
        // Neither trace may remain in the folder.
        EXPECT_EQ(windows->designed, "ZOZNAMX.FRX");
        EXPECT_EQ(heading_of(modified), heading);
        EXPECT_THAT(names_in("MYREPORTS"), ElementsAre("ZOZNAM.LBT", "ZOZNAM.LBX"));
    }
    // Two copies were replaced, by the second and the fourth edit, and each consists of two files.
    EXPECT_THAT(test::read_tree(installation.drives / "Trash/files"), SizeIs(4));

    // Without a yes the copy stays where it is.
    service.modizrus();
    EXPECT_TRUE(files.is_file(modified));
    pc.dialogs.answers = {Button::yes};
    service.modizrus();
    EXPECT_THAT(names_in("MYREPORTS"), IsEmpty());
    EXPECT_THAT(test::read_tree(installation.drives / "Trash/files"), SizeIs(6));

    EXPECT_EQ(heading_of("ZOZNAM.LBX"), "Zoznam");
    // The second argument makes the original itself the target of the edit.
    service.modirepo(true, true);
    EXPECT_EQ(heading_of("ZOZNAM.LBX"), "Zoznam+");
}

// One disk operation fails in each round, a later one every time. Afterwards the copy must be
// either wholly old or wholly new, and new if the save reported success.
TEST_F(Customising, FailureWhileSavingLeavesAWholeCopyAndTouchesNoOtherReport) {
    // This report has the very name that the working copy of ZOZNAM uses, so a careless cleanup
    // would hit it.
    define("MYREPORTS\\ZOZNAMX", "Iná zostava");
    list();
    otlac service(runtime, &form);

    // The condition looks at the round before: once a save ends without reaching the planned
    // fault, all its operations have been tried.
    for (int nth = 1; nth == 1 || pc.disk.struck(); ++nth) {
        define("MYREPORTS\\ZOZNAM");
        windows->after_design = [&] { pc.disk.plan(test::FaultyDisk::Fault::once, nth); };
        pc.dialogs.answers = {Button::yes};
        const bool saved = attempt([&] { service.modirepo(true); });
        // The disk has to work again before the copy is read.
        pc.disk.heal();
        EXPECT_THAT(heading_of("MYREPORTS\\ZOZNAM"), AnyOf("Zoznam+", saved ? "Zoznam+" : "Zoznam")) << nth;
    }
    EXPECT_EQ(heading_of("MYREPORTS\\ZOZNAMX"), "Iná zostava");
}

}  // namespace
}  // namespace virmo::printing
