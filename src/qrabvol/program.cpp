/*
 * Sets the variables, search path and application object that the backup form relies on, then runs
 * the form once under the runtime's guard.
 */
#include "qrabvol/program.h"

#include "frame/startapp.h"
#include "qrabvol/e_zalaut.h"

namespace virmo::qrabvol {

Outcome run_program(runtime::Runtime& runtime) {
    runtime.variables.set("lciniesamapp", false);
    runtime.variables.set("lciexe", true);

    const std::string start = runtime.files.current_directory();
    runtime.files.search_path = {start};
    for (const char* folder :
         {"FORMS", "PROGRAMY", "KNIZNICE", "OBRAZKY", "MENUS", "DBVMTABINI", "ZOSTAVY", "DBMZDY"})
        runtime.files.search_path.push_back(host::path::join(start, folder));

    const frame::startapp oapp(runtime);
    runtime.variables.set("e_stylvm", true);

    // Keeps this value when an error ends the form's run before it returns an outcome.
    Outcome outcome = Outcome::failed;
    runtime.guarded([&] { outcome = e_zalaut(runtime).run(); });
    return outcome;
}

}  // namespace virmo::qrabvol
