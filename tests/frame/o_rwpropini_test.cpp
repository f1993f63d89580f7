/*
 * Saves properties of an object to a section of USER.INI and loads them back, checking both the
 * file and the object. Property names travel as one text split by semicolons, and the type of each
 * property decides how its value is written or understood. A place setting, together with the
 * user's name, selects the directory of the file.
 */
#include "frame/o_rwpropini.h"

#include "support/errors.h"
#include "support/installation/installation.h"
#include "support/process.h"

namespace virmo::frame {
namespace {

using namespace testing;

struct Grid : Object {
    // Each name is tied to the member itself, so a value loaded by name shows up in the field. The
    // members already have their initial values when this body runs.
    Grid() {
        expose("nsirka", width);
        expose("lsucty", totals);
        expose("cpolia", columns);
        expose("_pevne", fixed);
    }

    Decimal width = 2.5_d;
    bool totals = true;
    std::string columns = "účet,suma";
    int fixed = 1;
};

class PropertyStore : public Test {
protected:
    test::Installation installation;
    test::AppWorkstation pc = installation.workstation();
    o_rwpropini store{pc.runtime};
    Grid grid;
};

TEST_F(PropertyStore, WritesItsKeysAndLeavesTheRestOfTheFile) {
    pc.files.write("USER.INI",
                   "; moje\r\n[Dennik]\r\nNSIRKA = 9\r\nine=1\r\n\r\n[posledna]\r\nlsucty=.F.\r\n");

    // The section is found whatever its case. The width 2.5 is stored as 3, the empty name between
    // two semicolons is passed over, and _pevne is not written, although the next test loads it.
    store.zapisprop("dennik", grid, "_pevne;nsirka;;lsucty");
    // A line break inside a value must not start a new section, so it is stored as one blank.
    grid.columns += "\r\n[cudzia]";
    store.zapisprop("nova", grid, "cpolia");

    EXPECT_EQ(test::python(
                  "import sys, configparser\nc = configparser.ConfigParser()\nc.read(sys.argv[1], 'cp1250')\n"
                  "print(ascii({s: dict(c[s]) for s in c.sections()}))",
                  {installation / "USER.INI"}),
              "{'Dennik': {'nsirka': '3', 'ine': '1', 'lsucty': '.T.'}, 'posledna': {'lsucty': '.F.'}, "
              "'nova': {'cpolia': '\\xfa\\u010det,suma [cudzia]'}}\n");
    EXPECT_THAT(pc.files.read("USER.INI"), StartsWith("; moje\r\n"));
    EXPECT_FAILS(store.zapisprop("dennik", grid, "nieje"), Errc::unknown_name);
}

TEST_F(PropertyStore, ReadsByTheTypeOfTheProperty) {
    pc.files.write("USER.INI", "[a]\r\nnsirka=12px\r\nlsucty=ano\r\ncpolia=\r\n_pevne=7\r\n[b]\r\ncpolia=" +
                                   std::string(300, 'x'));

    // 12px yields its leading number, ano counts as false, and an empty value leaves the old text
    // in place.
    store.nacitprop("A", grid, "_pevne;nsirka;lsucty;cpolia");
    EXPECT_EQ(std::tie(grid.width, grid.totals, grid.columns, grid.fixed),
              std::tuple(12, false, "účet,suma", 7));

    // A text of 300 characters is cut to 253.
    store.nacitprop("b", grid, "cpolia");
    EXPECT_EQ(grid.columns, std::string(253, 'x'));
}

TEST_F(PropertyStore, LiesWhereThePlaceAndTheUserSay) {
    using enum o_rwpropini::Place;
    pc.files.make_directory("PROFILY\\jana");
    pc.files.make_directory("FIRMA");
    pc.files.change_directory("FIRMA");

    // The blank after jana is trimmed, and an empty name falls back to the current directory. A
    // user without a profile directory gets no file, nor does "..".
    const std::tuple<o_rwpropini::Place, const char*, std::vector<std::string>> cases[] = {
        {user, "jana ", {"PROFILY/jana/USER.INI"}},
        {user, "", {"FIRMA/USER.INI"}},
        {user, "bez_profilu", {}},
        {user, "..", {}},
        {installation, "jana", {"USER.INI"}},
        {current_directory, "jana", {"FIRMA/USER.INI"}},
    };
    for (const auto& [place, name, expected] : cases) {
        store.nkdeuloz = place;
        pc.oapp.cusername = name;
        store.zapisprop("a", grid, "nsirka");

        std::vector<std::string> written;
        // The enumerator installation, brought in by using enum, hides the member of that name,
        // hence this->.
        for (const auto& [path, bytes] : test::read_tree(this->installation / "")) {
            written.push_back(path);
            // Deleted so that the next case finds only its own file.
            pc.files.remove("C:\\VIRMO\\" + path);
        }
        EXPECT_EQ(written, expected) << name;
    }
}

}  // namespace
}  // namespace virmo::frame
