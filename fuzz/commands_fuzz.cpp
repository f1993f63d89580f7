// Stored command texts: DO with arguments, DO FORM, SELECT, assignments to variables and properties, and
// calls.

#include "seeds.h"
#include "support/workstation.h"

using namespace virmo;

// The first text covers a comment, an assignment, a DO statement continued over two lines and
// lower-case keywords.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::plant({
        "* poznámka\r\nx = sucty() + 1\r\nDO SUCTY WITH 'a,b', ;\r\n x\r\ndo form e_detail with .T.\r\n",
        "oapp.cusername = 'Eva'\r\n=sucty(x = 8)\r\nSELECT t\r\nSELECT * FROM t INTO CURSOR c\r\nSELECT c",
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::Drives drives;
    test::Workstation station(drives);
    runtime::Runtime& runtime = station.runtime;
    // Answers with the number of its arguments: DO SUCTY WITH 'a,b', x passes two, the quoted
    // comma being part of the first.
    const Routine program = [](Arguments arguments) { return Value(static_cast<int>(arguments.size())); };
    runtime.define_program("sucty", program);
    runtime.define_form("e_detail", program);
    std::string user;
    Object application;
    application.expose("cusername", user);
    runtime.variables.set_object("oapp", application);
    station.session.create_cursor("t", db::parse_fields("n N(3), c C(2)")).append({{"n", 1}, {"c", "a"}});

    attempt([&] { runtime.execute(fuzz::input(data, size)); });
    // The application and the string it exposes are declared after the station and so are
    // destroyed before it; releasing the variable first keeps the station from reaching them.
    runtime.variables.release("oapp");
    return 0;
}
