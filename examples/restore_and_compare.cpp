// Restores the demo's packed backup into a second, new company, and compares that with the first row by row.

#include "backup/zalohy.h"
#include "companydata/o_instalaciafirmy.h"
#include "console_program.h"
#include "support/workstation.h"

using namespace virmo;

namespace {

bool restore_here(runtime::Runtime& runtime, const std::string& backup) {
    backup::zalohy engine(runtime);
    engine.cadrzaloha = backup;
    // Nobody is here to answer the question about the marker, which would also tell that the set is packed.
    engine.lzakkontzal = true;
    engine.lcipak = true;
    return engine.obnovadat();
}

bool equals_company(runtime::Runtime& runtime, const std::string& company) {
    const auto rows_of = [&](const std::string& path) {
        return test::lines_of(*runtime.session().open_private(path), {}, db::without_deleted());
    };
    std::size_t tables = 0, rows = 0, differing = 0;
    for (const host::DirectoryEntry& file : runtime.files.list_files(company, "*.dbf")) {
        const std::vector<std::string> expected = rows_of(file.path);
        ++tables;
        rows += expected.size();
        if (rows_of(file.name) == expected) continue;
        ++differing;
        fmt::print("  {} differs\n", file.name);
    }
    fmt::print("  {} tables with {} rows compared, {} differ\n", tables, rows, differing);
    return differing == 0;
}

}  // namespace

int main() try {
    ConsoleProgram program;
    program.runtime.variables.set("e_cesta", program.files.current_directory());
    if (!companydata::o_instalaciafirmy(program.runtime).instaluj("DRUHA")) return 1;
    program.files.change_directory("DRUHA");

    const bool equal =
        restore_here(program.runtime, "D:\\ARCHIV\\LIPTOV") && equals_company(program.runtime, "..\\LIPTOV");
    return equal ? 0 : 1;
} catch (const std::exception& error) {
    std::cerr << error.what() << '\n';
    return 1;
}
