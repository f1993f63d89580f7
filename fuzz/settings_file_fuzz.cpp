/*
 * Applies arbitrary bytes as a settings file to five prepared variables, then writes one of them
 * as a settings line and applies that too.
 */
#include <cstdlib>

#include "frame/settings_file.h"
#include "seeds.h"

using namespace virmo;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::plant({"e_zadr = 'ZALOHA'\r\ne_zozn = 2.0000\r\ne_zpak = .T.\r\n",
                 "e_zadr = \"d'Arc\"\r\nceny(2,3) = 1.5\r\nceny(4) = 'a''b'\r\ne_jazyk = 'CZ'\r\n"});
    return 0;
}

/// No file declares a variable or changes its type, and a text that was read survives being written.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    expr::Variables variables;
    variables.set("e_zadr", "");
    variables.set("e_zozn", 1);
    variables.set("e_zpak", false);
    variables.set("e_jazyk", "SK");
    variables.set_array("ceny", Array(2, 3));

    frame::apply_settings(fuzz::input(data, size), variables);

    if (!variables.holds("e_zozn", Type::number) || !variables.holds("e_zpak", Type::logical)) std::abort();
    // The second seed assigns CZ to e_jazyk, yet SK must remain, and no subscript may change the 6
    // elements of the 2 by 3 array.
    if (variables.text("e_jazyk") != "SK" || variables.array("ceny")->elements.size() != 6) std::abort();

    const std::string read = text::trim_right(variables.get("e_zadr").text());
    // Without another value in between, the check would pass even if the written line were
    // ignored.
    variables.set("e_zadr", "other");
    frame::apply_settings(frame::settings_line("e_zadr", read), variables);
    if (variables.text("e_zadr") != read) std::abort();
    return 0;
}
