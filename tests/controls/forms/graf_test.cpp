/*
 * Builds charts from a definition row and checks how they are drawn, stored and loaded. The
 * definition names a statement, a program or a method that supplies the data; the finished chart
 * is kept encoded in the graf cursor and, if lulozitgraf is set, in the user's mygraf table.
 * Storing happens when the control is destroyed, so several tests make a chart in a block of its
 * own and look at the table afterwards. Charts are found again by the alias of their data.
 */
#include "controls/forms/graf.h"

#include <QBarCategoryAxis>
#include <QChart>
#include <QContextMenuEvent>

#include "host_form.h"
#include "support/installation/installation.h"

namespace virmo::controls {
namespace {

using namespace test;

struct Graf : testing::Test, WithQt {
    Graf() {
        pc.oapp.cusername = "jana";
        // The stored charts and the settings file lie in the user's own directory, so it must
        // exist first.
        pc.files.make_directory("PROFILY\\jana");
        // Five rows, with Jún twice, a label that contains markup, and a row without a name or
        // sum, which the condition used by make filters out.
        for (const auto& [month, sum] :
             {std::pair("Máj", 120), {"Jún", 340}, {"Jún", 90}, {"<b>Júl", 260}, {"", 0}}) {
            sales.append({{"mesiac", month}, {"suma", sum}, {"naklady", sum / 2}});
        }
        definition.append({{"programsql", "select mesiac, suma, naklady from trzby"},
                           {"elevation", 25},
                           {"ghlavicka", "Tržby podľa mesiacov"},
                           {"lhlavicka", true},
                           {"llegenda", true}});
    }

    // Returns a control that is not yet initialised, so a test can change its members before init.
    std::unique_ptr<graf> make(std::string alias = "predaj") {
        auto chart = std::make_unique<graf>(form);
        chart->czdrojdaba = std::move(alias);
        chart->whereclause = "where suma > 0";
        chart->resize(480, 300);
        return chart;
    }
    // Fails the test with an exception if the row holds no chart that can be decoded.
    Chart current() { return Chart::decode(pc.session["graf"].bytes("mojgraf")).value(); }
    Lines stored_aliases() {
        // Deleted rows are listed too, with an asterisk in front, so a test can see whether a row
        // was replaced or overwritten.
        return lines_of(*pc.session.open_private("PROFILY\\jana\\mygraf"), "cielalias", db::with_deleted());
    }

    Installation installation;
    AppWorkstation pc = installation.workstation();
    gui::Form form{pc.runtime, "host"};
    db::Cursor& sales =
        pc.session.create_cursor("trzby", db::parse_fields("mesiac C(6), suma N(8,2), naklady N(8,2)"));
    db::Cursor& definition = pc.session.create_cursor(
        "grafy",
        db::parse_fields("programfox C(30), programsql M, barshape I, charttype I, type I, elevation I, "
                         "rotation I, ghlavicka C(40), gpata C(40), llegenda L, lhlavicka L, lpata L"));
};

TEST_F(Graf, DrawsTheDefinitionsDataInEachShape) {
    const auto chart = make();
    ASSERT_TRUE(chart->init(true));
    chart->nastavgraf();
    // The elevation comes from the definition, whereas the definition leaves rotation unset and
    // the control's own 20 remains.
    EXPECT_EQ(std::pair(current().elevation, current().rotation), std::pair(25, 20));
    const auto* labels = qobject_cast<QBarCategoryAxis*>(chart->olegraf.drawing().axes(Qt::Horizontal).at(0));
    // Four of the five rows have a sum above zero. The two for Jún are not merged.
    EXPECT_EQ(labels->count(), 4);

    form.resize(480, 300);
    // The form must be running before the shapes are drawn, since each one is also captured as a
    // picture.
    form.start();
    chart->elevation = 50;
    chart->type = 3;
    const std::pair<int, QAbstractSeries::SeriesType> cases[] = {
        {51, QAbstractSeries::SeriesTypeBar},
        {60, QAbstractSeries::SeriesTypeHorizontalBar},
        {65, QAbstractSeries::SeriesTypeLine},
        {-4102, QAbstractSeries::SeriesTypePie}};
    for (const auto& [charttype, drawn] : cases) {
        chart->charttype = charttype;
        chart->nastavgraf();
        settle();
        screenshot(form, "graf" + std::to_string(charttype));
        EXPECT_EQ(chart->olegraf.drawing().series().at(0)->type(), drawn);
    }
    // The 50 assigned above is not in the kept chart, which still has the 25 of the definition.
    EXPECT_EQ(current().elevation, 25);
}

TEST_F(Graf, TheUsersChangesComeBackWithNewData) {
    {
        const auto chart = make();
        chart->lulozitgraf = true;
        chart->init(true);
        chart->vytvorgraf();
        QContextMenuEvent request(QContextMenuEvent::Mouse, {50, 50}, {50, 50});
        QApplication::sendEvent(&chart->olegraf, &request);
        EXPECT_EQ(menu_entries(),
                  (Lines{"*Stĺpcový", "Pruhový", "Čiarový", "Koláčový", "", "*Legenda", "Nadpis"}));
        // Entry 3 is the pie, counted from zero; the block then ends and the chart is stored with
        // that shape.
        click_entry(3);
        EXPECT_EQ(pc.session["graf"].count(), 2);
    }
    EXPECT_EQ(stored_aliases(), Lines{"PREDAJ"});
    // The control must also close the cursors it opened, or the next chart would find them already
    // in use.
    EXPECT_EQ(pc.session.find("graf"), nullptr);
    EXPECT_EQ(pc.session.find("predaj"), nullptr);

    sales.append({{"mesiac", "August"}, {"suma", 5}});
    // The blank and the different case must not matter: the alias still finds the row stored as
    // PREDAJ.
    const auto chart = make(" Predaj");
    chart->init(true);
    EXPECT_TRUE(chart->cijeuzvytvor);
    EXPECT_EQ(chart->elevation, 15);
    EXPECT_EQ(current().shape(), Chart::Shape::pie);
    // The shape comes from the stored chart but the data is read afresh, so the month added above
    // is there.
    EXPECT_EQ(ChartData(current().data).labels.back(), "August");

    // Another workstation holds the table open, so the chart has to be written while the table is
    // shared. The old row is marked as deleted and a new one added.
    Workstation colleague(installation.drives);
    colleague.session.open("PROFILY\\jana\\mygraf");
    chart->zapisgraf();
    EXPECT_EQ(stored_aliases(), (Lines{"*PREDAJ", "PREDAJ"}));
}

TEST_F(Graf, AProgramGetsTheConditionAsATextAndAMethodAsItsArguments) {
    std::vector<Value> received;
    const Routine make_data = [&](Arguments arguments) {
        received.insert(received.end(), arguments.begin(), arguments.end());
        // The routine has to leave its data under the alias that the chart was given.
        pc.session.adopt("predaj", pc.session.make_copy(sales));
        return Value(true);
    };
    const auto source = std::make_shared<Object>();
    source->expose_method("urob", make_data);
    pc.variables.set_object("ozdroj", source);
    pc.runtime.define_program("urob", make_data);

    // The program receives the condition as one text. For the method the same text is split and
    // evaluated, giving the number 2025 and the text A, so three values arrive in all.
    for (const char* name : {"urob.fxp", "ozdroj.urob"}) {
        definition.set("programfox", name);
        const auto chart = make();
        chart->whereclause = "2025, 'A'";
        chart->pripravdata();
        EXPECT_TRUE(chart->ldataok);
    }
    EXPECT_EQ(received, (std::vector<Value>{"2025, 'A'", 2025, "A"}));
}

TEST_F(Graf, WithoutDataItSaysSoAndStoresNothing) {
    EXPECT_FALSE(make("")->init(true));

    definition.set("programsql", "");
    auto chart = make();
    chart->lulozitgraf = true;
    EXPECT_TRUE(chart->init(true));
    // Destroys the control now, because that is when it would write the table that must not
    // appear.
    chart.reset();

    EXPECT_EQ(pc.dialogs.texts(), (Lines{"Nemáte zapisany kod SQL !",
                                         "Graf nemôže byť vytvorený, lebo neexistujú požadované údaje"}));
    EXPECT_FALSE(pc.files.is_file("PROFILY\\jana\\mygraf.dbf"));
}

TEST_F(Graf, ABuildWithoutDataKeepsTheStoredChart) {
    {
        const auto chart = make();
        chart->lulozitgraf = true;
        chart->init(true);
        // The line shape is what the stored chart is recognised by at the end.
        chart->charttype = 65;
        chart->nastavgraf();
    }
    const auto stored_rows = [&] {
        // Takes all fields and the deleted rows as well, so any rewriting of the table would show.
        return lines_of(*pc.session.open_private("PROFILY\\jana\\mygraf"), "", db::with_deleted());
    };
    const Lines stored = stored_rows();

    const std::string statement = definition.text("programsql");
    definition.set("programsql", "");
    {
        // Built by the host without loading, and without data: its row holds no chart.
        const auto chart = make();
        chart->lulozitgraf = true;
        chart->init();
        EXPECT_TRUE(chart->vytvorgraf());
    }
    EXPECT_EQ(stored_rows(), stored);

    definition.set("programsql", statement);
    const auto chart = make();
    chart->init(true);
    // With the statement back in place the earlier chart is found, still drawn as lines.
    EXPECT_TRUE(chart->cijeuzvytvor);
    EXPECT_EQ(current().shape(), Chart::Shape::lines);
}

TEST_F(Graf, ReadsItsSectionOfTheSettingsFile) {
    pc.files.write("PROFILY\\jana\\grafy.ini",
                   "[iny]\r\nrotation=1\r\n[predaj]\r\nperspective=45\r\nllegenda=.T.\r\n");
    const auto chart = make();
    chart->nacitajzini();
    // The section is chosen by the alias of the data, so rotation=1 from the other section is
    // ignored and 20 remains.
    EXPECT_EQ(std::tuple(chart->perspective, chart->llegenda, chart->rotation), std::tuple(45, true, 20));
}

}  // namespace
}  // namespace virmo::controls
