#include <gmock/gmock.h>

#include "support/installation/installation.h"

namespace virmo::frame {
namespace {

using namespace testing;
using test::AppWorkstation;

TEST(Keyboard, TheRegionalLayoutIsSlovakWhereThereIsOne) {
    const std::string english = "00000409", german = "00000407", slovak = "0000041B", qwerty = "0001041B";
    const std::string czech_qwerty = "00010405";
    struct Case {
        std::vector<std::string> installed;
        std::string regional, reached, reached_for_english;
    };
    const Case cases[] = {
        {{english, qwerty}, qwerty, qwerty, english},
        {{german, slovak, english}, slovak, slovak, english},
        {{czech_qwerty, english}, english, english, english},
        {{czech_qwerty, slovak}, qwerty, czech_qwerty, czech_qwerty},
        {{german}, german, german, german},
    };

    test::Installation installation;
    for (const Case& each : cases) {
        AppWorkstation pc = installation.workstation("UCTO", [&](test::Workstation& before) {
            before.runtime.screen.keyboard.layouts = each.installed;
        });
        EXPECT_EQ(pc.oapp.cpovkodkl, each.regional);
        pc.oapp.actikeylayout(true);
        EXPECT_EQ(pc.runtime.screen.keyboard.active(), each.reached);
        pc.oapp.actikeylayout();
        EXPECT_EQ(pc.runtime.screen.keyboard.active(), each.reached_for_english);
    }
}

TEST(Keyboard, StoredCodeReadsAndSwitchesTheLayouts) {
    const std::string english = "00000409", german = "00000407", slovak = "0000041B";
    test::Installation installation;
    AppWorkstation pc = installation.workstation("UCTO", [&](test::Workstation& before) {
        before.runtime.screen.keyboard.layouts = {english, german, slovak};
    });
    runtime::Keyboard& keyboard = pc.runtime.screen.keyboard;
    keyboard.position = 0;

    const std::tuple<const char*, std::string, std::string> steps[] = {
        {"getkl()", english, english},        {"actkl(0, 1)", english, slovak},
        {"actkl(1, 1)", slovak, english},     {"actkl('0000041b', 1)", english, slovak},
        {"actkl('00000405', 1)", "", slovak}, {"actkl(.NULL., 1)", "", slovak},
        {"getkl()", slovak, slovak},
    };
    for (const auto& [call, result, active] : steps) {
        EXPECT_EQ(pc.session.evaluate(call), Value(result)) << call;
        EXPECT_EQ(keyboard.active(), active) << call;
    }
    pc.oapp.actikeylayout();
    EXPECT_EQ(pc.session.evaluate("getkl()"), Value(english));
}

class FormServices : public Test {
protected:
    test::Installation installation;
    AppWorkstation pc = installation.workstation();
};

TEST_F(FormServices, WebHelpOpensTheTopicOfTheActiveForm) {
    pc.variables.set("e_webhelp", "https://pomoc.example");
    runtime::Form form(pc.runtime, "doklady");

    pc.oapp.gowebhelp();
    form.activate();
    form.add_property("helpcontextid", 42);
    pc.oapp.gowebhelp();
    form.add_property("helptopic", "");
    pc.oapp.gowebhelp();
    pc.oapp.gowebhelp("../tajne");

    std::vector<std::string> opened;
    for (const auto& command : pc.programs.started) opened.push_back(command.back());
    EXPECT_THAT(opened, ElementsAre("https://pomoc.example/help/index.htm", EndsWith("/42.htm"),
                                    EndsWith("/doklady.htm"), EndsWith("help/index.htm")));
}

TEST_F(FormServices, AHelpFileThatIsMissingSwitchesHelpOff) {
    pc.files.write("ucto.chm", "");
    pc.oapp.chelpfile = " ucto.chm ";

    pc.oapp.aktivujhelp();
    EXPECT_EQ(pc.runtime.screen.help_file, "C:\\VIRMO\\ucto.chm");
    pc.oapp.aktivujhelp("sklad.chm");
    EXPECT_EQ(pc.runtime.screen.help_file, "");
}

TEST_F(FormServices, PackingNeedsAYesAndTheTableToItself) {
    pc.session.create_table("kniha.dbf", db::parse_fields("a N(1)"));
    db::Cursor& table = pc.session.open("kniha", db::Sharing::shared, "moja");
    table.append({{"a", 1}});
    table.erase();
    table.append({{"a", 2}});
    pc.session.select("moja");

    pc.oapp.pakuj(true);
    AppWorkstation colleague = installation.workstation();
    colleague.open("kniha");
    pc.oapp.pakuj();
    EXPECT_THAT(test::lines_of(*pc.session.current()), ElementsAre("*1", "2"));

    colleague.session.close_tables();
    pc.dialogs.answers = {host::Button::yes};
    pc.oapp.pakuj(true);
    EXPECT_THAT(test::lines_of(colleague.open("kniha")), ElementsAre("2"));
    EXPECT_EQ(pc.session.current_alias(), "moja");
    EXPECT_FALSE(pc.dialogs.notice_showing);
}

TEST_F(FormServices, TheDateFormatComesBackFromTheSavedEnvironment) {
    pc.oapp.restoreenv();
    pc.runtime.formats.date_style = DateStyle::ansi;
    pc.oapp.saveenv();
    pc.oapp.setup();

    pc.oapp.restoreenv();

    EXPECT_EQ(pc.runtime.formats.date_style, DateStyle::ansi);
}

}  // namespace
}  // namespace virmo::frame
