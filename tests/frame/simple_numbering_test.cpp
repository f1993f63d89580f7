/*
 * Drives pridajcislo, which fills the numbers of the current record from a template row, and
 * zapiscislo, which stores a record's numbers in that row for the next one. The row for KARTY in
 * dabacis holds both the settings and the last numbers used. The last test does the same with
 * another table on a server.
 */
#include <gmock/gmock.h>

#include "support/server_company/server_company.h"

namespace virmo::frame {
namespace {

using test::lines_of;
using testing::ElementsAre;

class SimpleNumbering : public testing::Test {
protected:
    // The members are built before this runs, so the cursor karty exists already.
    SimpleNumbering() { pc.session.select("karty"); }

    void set_up(db::Values settings) {
        // Opening dabacis selects its area; the guard returns to karty, whose current record is to
        // be filled. The old row goes first, so that stored finds just one.
        const db::AreaGuard area(pc.session);
        pc.open("dabacis").erase_all(db::where("alias", "KARTY"));
        pc.open("dabacis").append(settings.set("alias", "KARTY"));
    }
    std::string stored(std::string_view fields) {
        return lines_of(*pc.session.open_private("dabacis"), fields, db::where("alias", "KARTY")).at(0);
    }

    test::Installation installation;
    test::AppWorkstation pc = installation.at_company();
    db::Cursor& cards =
        pc.session.create_cursor("karty", db::parse_fields("kluc C(7), doklad C(8), ine C(8)"));
};

TEST_F(SimpleNumbering, FillsTheRecordFromTheTemplateRow) {
    // In the second case the document settings shape the key itself, as dokprem names the key
    // field: FA and five digits turn 41 into FA00042. The count of zeros is a minimum, so PRrr999
    // grows to PRrr1000. In the last, ine has no number stored and starts at 1, moved to the right
    // with its ending.
    const std::pair<db::Values, std::string> cases[] = {
        {{{"primkey", "kluc"}, {"pospkey", "41"}}, "42     |        |        "},
        {{{"primkey", "kluc"},
          {"pospkey", "FA00041"},
          {"dokprem", "KLUC"},
          {"dokpred", "FA"},
          {"dokpocnul", 5}},
         "FA00042|        |        "},
        {{{"dokautcis", true},
          {"dokprem", "doklad"},
          {"dokpred", "PRrr"},
          {"dokpocnul", 3},
          {"dokpdoklad", "PRrr999"}},
         "       |PRrr1000|        "},
        {{{"dokautcis", true},
          {"dokprem", "doklad"},
          {"dokpocnul", 4},
          {"dokvpravo", true},
          {"dokpdoklad", "    0007"},
          {"ineautcis", true},
          {"ineprem", "ine"},
          {"inepocnul", 4},
          {"inevpravo", true},
          {"ineza", "/A"}},
         "       |    0008|     1/A"},
    };
    for (const auto& [settings, expected] : cases) {
        set_up(settings);
        cards.append();
        pc.oapp.pridajcislo("KARTY");
        EXPECT_EQ(cards.text("kluc") + "|" + cards.text("doklad") + "|" + cards.text("ine"), expected);
        EXPECT_EQ(stored("pospkey"), cards.trimmed("kluc"));
        EXPECT_EQ(pc.session.current_alias(), "karty");
    }
}

TEST_F(SimpleNumbering, ALostKeyIsFoundAgainByValueAndNoKeyIsCut) {
    set_up({{"primkey", "kluc"}});
    // As text "99" is greater than "100"; by value the highest is 100, so the empty record gets
    // 101.
    for (const char* key : {"99", "100", ""}) cards.append({{"kluc", key}});
    pc.oapp.pridajcislo("KARTY");
    EXPECT_EQ(cards.trimmed("kluc"), "101");

    // The next number, 10000000, has eight digits and the field has seven, so the call fails and
    // the stored key stays.
    set_up({{"primkey", "kluc"}, {"pospkey", "9999999"}});
    EXPECT_THROW(pc.oapp.pridajcislo("KARTY"), Error);
    EXPECT_EQ(stored("pospkey"), "9999999");
}

TEST_F(SimpleNumbering, StoresWhatTheRecordOfTheActiveFormHolds) {
    set_up({{"dokprem", "doklad"}, {"ineprem", "ine"}});
    cards.append({{"doklad", "RUCNE7"}, {"ine", "12"}});
    // No form is active yet, so nothing is stored, even though the alias is given.
    pc.oapp.zapiscislo("karty");
    EXPECT_EQ(stored("dokpdoklad,inepdoklad"), "|");

    runtime::Form form(pc.runtime, "karta");
    form.add_property("calias", "karty");
    form.activate();
    pc.runtime.execute("oapp.zapiscislo()");
    EXPECT_EQ(stored("dokpdoklad,inepdoklad"), "RUCNE7|12");
}

TEST(SimpleNumberingOnServer, GoesOnFromWhatAColleagueStored) {
    test::Installation installation;
    test::ServerCompany company(installation);
    test::AppWorkstation pc = installation.workstation();
    company.enter(pc);
    pc.open("typydokl").append({{"typobratu", "OF001"}, {"dokautcis", true}, {"dokprem", "doklad"}});
    // Changed on the server after the workstation opened the table, so the next number must come
    // from there and not from the workstation's own row.
    company.database.execute("UPDATE typydokl SET dokpdoklad = '41'");
    pc.session.create_cursor("karty", db::parse_fields("doklad C(8)")).append();

    pc.oapp.pridajcislo("KARTY", "typobratu", "typydokl", "OF001");
    pc.oapp.zapiscislo("KARTY", "typobratu", "typydokl", "OF001");

    EXPECT_THAT(company.lines("SELECT dokpdoklad FROM typydokl WHERE typobratu = 'OF001'"),
                ElementsAre("42"));
}

}  // namespace
}  // namespace virmo::frame
