// Lays down an installation with a sample company in the current directory.

#include "console_program.h"
#include "frame/users.h"
#include "support/sample_company/sample_company.h"

using namespace virmo;

int main() try {
    ConsoleProgram program;
    runtime::Runtime& runtime = program.runtime;
    test::install_sample_company(runtime, "LIPTOV", 50'000);
    // The examples with windows log in as her; she needs no password.
    frame::nacitajuser(runtime, true)
        .append({{"username", "jana"}, {"meno", "Jana Nováková"}, {"heslo", ""}, {"pristup", "UA"}});
    frame::zapisuser(runtime, true);

    for (const host::DirectoryEntry& file : runtime.files.list_files("LIPTOV", "*.dbf")) {
        const std::int64_t rows = runtime.session().open_private(file.path)->record_count();
        if (rows >= 50) fmt::print("  {:<14}{:>7} rows\n", file.name, rows);
    }
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
