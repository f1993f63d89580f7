/*
 * Checks how settings are written as lines of text, read back into variables and looked up in
 * several folders. The plain tests give settings_line and apply_settings a bare set of variables;
 * those on the fixture put ini files into a test installation and go through deklarpublic,
 * nacitini and zapisini of a started workstation. The disk of the installation is what the test
 * and the program share. A workstation reads its settings while it starts, so a file meant for the
 * start has to be written before workstation() is called.
 */
#include <gmock/gmock.h>

#include "frame/settings_file.h"
#include "platform/archive/qstrings.h"
#include "support/installation/installation.h"

namespace virmo::frame {
namespace {

using namespace testing;
using test::AppWorkstation;

TEST(SettingsFile, EveryValueReadsBackAsItWasWritten) {
    // Text stands in apostrophes, in double quotes when it holds an apostrophe, and with the
    // apostrophes doubled when it holds both. Č becomes the single byte C8; its literal is split
    // because the "a" that follows would otherwise count as another hexadecimal digit.
    const std::pair<Value, const char*> cases[] = {
        {10, "10.0000"},
        {1234567.5_d, "1234567.5000"},
        {-123456789.25_d, "-123456789.3"},
        {1234567890123456, "1234567890123456"},
        {true, ".T."},
        {"", "''"},
        {" Čas = 1",
         "' \xC8"
         "as = 1'"},
        {"d'Arc", "\"d'Arc\""},
        {"d'Arc \"A\"", "'d''Arc \"A\"'"},
    };
    for (const auto& [value, literal] : cases) {
        const std::string line = settings_line("e_x", value);
        EXPECT_EQ(line, std::string("e_x = ") + literal + "\r\n");

        expr::Variables variables;
        // The variable must exist with the right type, or the line is ignored. It starts from
        // another value, so that an ignored line can't pass for one that was read.
        variables.set("e_x", value.is_text() ? Value("other") : Value::empty_of(value.type()));
        apply_settings(line, variables);
        // Lines are compared, not values: -123456789.25 is written as -123456789.3, so the number
        // read back differs from the first one but must give the same line again.
        EXPECT_EQ(settings_line("e_x", variables.get("e_x")), line);
    }
    // Each character of the line break turns into a space. Left as it was, the rest of the value
    // would be read as a setting of e_y.
    EXPECT_EQ(settings_line("e_x", "a\r\ne_y = 1"), "e_x = 'a  e_y = 1'\r\n");
}

TEST(SettingsFile, OnlyLiteralsOfTheRightTypeReachVariablesThatExist) {
    expr::Variables variables;
    variables.set("e_rok", 2025);
    variables.set("e_zadr", "ZALOHA");
    variables.set("e_jazyk", "SK");
    variables.set("e_zpak", false);
    variables.set_array("ceny", Array(2, 2));

    // A sum, a call, an open quote, a missing equals sign, a wrong type and a number as large as
    // 2e40 all leave the variable alone. Capitals are no obstacle, as E_ZPAK shows, yet e_jazyk
    // keeps its value. A line may end in a bare line feed, and the last one needs no end.
    apply_settings(
        "e_rok = '1999'\r\ne_rok = 1+1\r\ne_rok 7\r\ne_zadr = 'a'+'b'\r\ne_zadr = SYS(5)\r\ne_zadr = '\r\n"
        "e_rok = 2e40\r\n"
        "E_JAZYK = 'CZ'\r\ne_nova = 1\r\nceny(3,1) = 1\r\ninde(1) = 1\r\nceny(2,1) = 'x'\nceny(2)=1.5\n"
        "\tE_ZPAK=.t.",
        variables);

    EXPECT_EQ(variables.number("e_rok"), 2025);
    EXPECT_EQ(variables.text("e_zadr"), "ZALOHA");
    EXPECT_EQ(variables.text("e_jazyk"), "SK");
    EXPECT_FALSE(variables.exists("e_nova") || variables.exists("inde"));
    // Elements lie row by row: ceny(2,1) is number (2 - 1) * 2 + 1 = 3, and the single index in
    // ceny(2) counts straight through to the second.
    EXPECT_THAT(variables.array("ceny")->elements,
                ElementsAre(Value(false), Value(1.5_d), Value("x"), Value(false)));
    EXPECT_TRUE(variables.flag("e_zpak"));
}

class Settings : public Test {
protected:
    void write(const std::string& path, const std::string& content) {
        test::write_file(installation / path, content);
    }
    std::string read(const std::string& path) { return test::read_file(installation / path); }

    void define_set(const std::string& name, const std::vector<std::vector<Value>>& rows) {
        // A row holds the name of a variable, its type letter and its default as text, so "1.5"
        // with the letter N becomes a number.
        const auto table = pc.session.create_table(
            name + ".dbf", db::parse_fields("premenna C(20), typ C(1), defahodn C(20)"));
        for (const std::vector<Value>& row : rows) table->append_values(row);
    }

    // Has to be declared before pc, which is started from it and must be gone before it.
    test::Installation installation;
    AppWorkstation pc = installation.workstation();
};

TEST_F(Settings, DeclaringASetGivesTheDefaultsAndThenTheFilesInTheirOrder) {
    pc.files.make_directory("FIRMA");
    pc.files.change_directory("FIRMA");
    // The row with the letter A makes the array x_pole of two elements, and the N row after it
    // sets the second of them to 7.
    define_set("mojeini", {{"x_a", "N", "1.5"},
                           {"x_b", "?", "text"},
                           {"x_c", "L", ".T."},
                           {"x_d", "N", ""},
                           {"x_den", "D", "24.12.2025"},
                           {"x_pole(2,1)", "A", ""},
                           {"x_pole(2,1)", "N", "7"}});
    // The files overlap so that the result tells their order: x_a stands only in the first, x_b is
    // decided by the second, and x_d passes through 2 and 3 to 4.
    write("FIRMA/mojeini.ini", "x_a = 2\r\nx_b = 'current'\r\nx_d = 2\r\n");
    write("MOJEINI.INI", "x_b = 'installation'\r\nx_d = 3\r\n");
    pc.files.write("C:\\WINDOWS\\SYSTEM32\\mojeini.ini", "x_d = 4\r\n");
    // An area of the caller's own, to show that the table of definitions is closed again and the
    // selection put back.
    pc.session.create_cursor("mine", db::parse_fields("a L"));
    pc.session.select("mine");

    ASSERT_TRUE(pc.oapp.deklarpublic("mojeini"));

    EXPECT_EQ(pc.variables.number("x_a"), 2);
    EXPECT_EQ(pc.variables.text("x_b"), "installation");
    EXPECT_TRUE(pc.variables.flag("x_c"));
    EXPECT_EQ(pc.variables.number("x_d"), 4);
    EXPECT_EQ(pc.variables.date("x_den"), Date(2025, 12, 24));
    EXPECT_THAT(pc.variables.array("x_pole")->elements, ElementsAre(Value(false), Value(7)));
    EXPECT_THAT(pc.session.aliases(), ElementsAre("mine"));
    EXPECT_EQ(pc.session.current_alias(), "mine");

    // The profile folder of the machine is read after the system folder, so 5 replaces 4. The
    // second call also shows that variables declared earlier take new values.
    write("hwprofily/PC1/mojeini.ini", "x_d = 5\r\n");
    pc.oapp.deklarpublic("mojeini");
    EXPECT_EQ(pc.variables.number("x_d"), 5);
    EXPECT_FALSE(pc.oapp.deklarpublic("ziadneini"));
}

TEST_F(Settings, OnlyTheAutomaticProgramsReadTheSystemSettingsOfTheMachine) {
    // The fixture's own workstation is PC1, so the next two are PC2 and PC3. Both find the same
    // file, which leaves the program name as the only difference.
    write("hwprofily/PC2/VIRMOINI.ini", "e_zaut = 'FIRMA'\r\n");
    write("hwprofily/PC3/VIRMOINI.ini", "e_zaut = 'FIRMA'\r\n");

    EXPECT_EQ(installation.workstation("QRABVOL").variables.text("e_zaut"), "FIRMA");
    EXPECT_EQ(installation.workstation("UCTO").variables.text("e_zaut"), "");
}

TEST_F(Settings, WritesWhatDiffersFromTheDefaultsToThePlaceAskedFor) {
    pc.oapp.cusername = "jana";
    pc.files.make_directory("FIRMA");
    pc.files.change_directory("FIRMA");
    // The spaces at the end don't count as a difference from the default, so e_zdisk is missing
    // from the expected lines. An emptied e_zadr does count and is written as ''.
    pc.variables.set("e_zdisk", "C   ");
    pc.variables.set("e_zadr", "");
    pc.variables.set("e_zozn", 2);
    pc.variables.set("e_centur", false);

    const std::pair<SettingsPlace, const char*> places[] = {
        {SettingsPlace::installation, "VIRMOINI.ini"},
        {SettingsPlace::user, "PROFILY/jana/VIRMOINI.ini"},
        {SettingsPlace::machine, "hwprofily/PC1/VIRMOINI.ini"},
        {SettingsPlace::user_company, "FIRMA/VIRMOINI.ini"},
    };
    for (const auto& [place, path] : places) {
        pc.oapp.zapisini("VIRMOINI", place);
        EXPECT_EQ(read(path), "e_centur = .F.\r\ne_zadr = ''\r\ne_zozn = 2.0000\r\n") << path;
    }
    // A new start must take the empty text from the file and not return to the default.
    EXPECT_EQ(installation.workstation().variables.text("e_zadr", "?"), "");
}

TEST_F(Settings, TheDefinitionMayHaveAnotherNameAndMustExist) {
    pc.oapp.deklarpublic("firmaini");
    pc.variables.set("f_nazov", "U Janka");
    pc.variables.set("e_desbod", "C");

    // No definition is called FIRMA and cdabaini doesn't name one yet, so there is a notice and no
    // file.
    pc.oapp.zapisini("FIRMA");
    EXPECT_THAT(pc.dialogs.notices, ElementsAre("Konfigurácia nebola zapísaná !"));
    EXPECT_FALSE(pc.files.is_file("FIRMA.ini"));

    pc.oapp.cdabaini = "firmaini";
    // The extension given is replaced: the settings land in FIRMA.ini.
    pc.oapp.zapisini("FIRMA.cfg");
    EXPECT_EQ(read("FIRMA.ini"), "f_nazov = 'U Janka'\r\n");
    EXPECT_EQ(pc.runtime.formats.point, ',');
}

TEST_F(Settings, AWriteThatFailsLeavesTheOldFileOrTheNew) {
    pc.variables.set("e_zaut", "NOVA");
    // Each round lets the disk fail from one change later than the round before. The loop ends
    // after the first round in which the save was done before its fault was due; the first round
    // has no earlier plan to ask about.
    for (int change = 1; change == 1 || pc.disk.struck(); ++change) {
        write("VIRMOINI.ini", "e_zaut = 'STARA'\r\n");
        pc.disk.plan(test::FaultyDisk::Fault::from_then_on, change);
        attempt([&] { pc.oapp.zapisini("VIRMOINI"); });
        EXPECT_THAT(read("VIRMOINI.ini"), AnyOf("e_zaut = 'STARA'\r\n", "e_zaut = 'NOVA'\r\n"));
    }
    // The last round met no fault, so here only the new value will do. Without this, a save that
    // writes nothing would pass.
    EXPECT_EQ(read("VIRMOINI.ini"), "e_zaut = 'NOVA'\r\n");
}

TEST_F(Settings, NoNameLeadsOutOfTheProfiles) {
    write("VIRMOINI.ini", "e_zaut = 'FIRMA'\r\n");
    const auto before = test::read_tree(installation.drives.directory());
    // Made so that PROFILY/.. can be resolved on the disk and would lead to the VIRMOINI.ini of
    // the installation. The tree taken before still compares equal, since it lists files and not
    // empty folders.
    pc.files.make_directory("PROFILY");
    pc.oapp.cusername = "..";

    pc.oapp.nacitini("VIRMOINI", SettingsPlace::user);
    pc.oapp.zapisini("VIRMOINI", SettingsPlace::user);
    pc.oapp.cusername = "";
    pc.oapp.caktfirma = "..";
    pc.oapp.nacitini("VIRMOINI", SettingsPlace::user_company);

    EXPECT_EQ(pc.variables.text("e_zaut"), "");
    EXPECT_EQ(test::read_tree(installation.drives.directory()), before);
}

TEST_F(Settings, AnEncipheredFileIsDecipheredOnceWithTheKeyOfTheInstallation) {
    write("tajne.ini", "e_zaut = 'FIRMA'\r\n");
    archive::qstrings::q_fencrypt(pc.files, "tajne.ini", "kluce");
    pc.variables.set("e_sifra", "kluce");

    for (int round = 0; round < 2; ++round) {
        // Emptied in each round, so that the value must come from the file again, in the second
        // round too.
        pc.variables.set("e_zaut", "");
        pc.runtime.execute("oapp.nacitini('tajne', .T.)");
        EXPECT_EQ(pc.variables.text("e_zaut"), "FIRMA");
    }
}

TEST(ApplicationSets, FollowTheTypeLetter) {
    test::Installation installation;
    test::write_file(installation / "VIRMOINI.ini", "e_scan = .T.\r\n");
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {"H", {"u_kstra", "h_scan"}},
        {"D", {"u_kstra", "r_kasa", "s_otvu", "d_scan"}},
        {"Z", {"u_kstra", "s_otvu", "s_scan"}},
        {"X", {"s_scan"}},
    };
    for (const auto& [type, expected] : cases) {
        // A new workstation for each letter, since variables declared for one letter would still
        // exist for the next.
        AppWorkstation pc = installation.workstation("APL");
        pc.oapp.ctypapl = type;
        pc.oapp.deklar();

        std::vector<std::string> found;
        // These names count when they exist, the later ones when they are true. The expected lists
        // follow the order of the two loops.
        for (const char* name : {"u_kstra", "r_kasa", "s_otvu"}) {
            if (pc.variables.exists(name)) found.emplace_back(name);
        }
        for (const char* name : {"d_scan", "h_scan", "s_scan"}) {
            if (pc.variables.flag(name)) found.emplace_back(name);
        }
        EXPECT_EQ(found, expected) << type;
    }
}

TEST(ApplicationSets, TheCashRegisterOfThisComputerOverridesThem) {
    test::Installation installation;
    AppWorkstation pc = installation.at_company();
    // Register 11 comes first and begins with the same digit, so a search by prefix for register 1
    // would wrongly stop here.
    pc.open("s_kasy").append({{"kasa", "11"}, {"otvu", 3}});
    pc.open("s_kasy").append({{"kasa", "1"}, {"otvu", 1}, {"hotsam", true}, {"typfm", "EURO"}});
    test::write_file(installation / "skladini.ini", "s_hfstr = '100'\r\n");
    pc.oapp.ctypapl = "V";

    const std::pair<std::string, std::string> cases[] = {
        {"1", "EURO 5 100"}, {"2", "OWN 1 100"}, {"", "NO 1 100"}};
    for (const auto& [own_register, expected] : cases) {
        // The file is rewritten and deklar run again on the same workstation, so nothing of the
        // register before may remain: after EURO and 5, register 2 has no row and gets OWN from
        // the file and 1. An empty register gives NO, although the file says OWN.
        test::write_file(installation / "retaxini.ini",
                         "r_typfm = 'OWN'\r\nr_kasa = '" + own_register + "'\r\n");
        pc.oapp.deklar();
        EXPECT_EQ(fmt::format("{} {} {}", pc.variables.text("r_typfm"), pc.variables.integer("s_otvu"),
                              pc.variables.text("s_hfstr")),
                  expected);
        EXPECT_FALSE(pc.variables.flag("s_fullsc"));
    }
}

}  // namespace
}  // namespace virmo::frame
