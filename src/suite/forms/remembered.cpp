/*
 * Works out the path of a user's variable file once, in the constructor, and reads or writes that
 * file on request. An empty path_ makes load give no values and save do nothing.
 */
#include "suite/forms/remembered.h"

#include <algorithm>
#include <numeric>

namespace virmo::suite {
namespace {

std::string application_text(const runtime::Runtime& runtime, std::string_view property) {
    const Object* oapp = runtime.variables.object("oapp");
    return oapp == nullptr ? std::string() : text::trim(oapp->property(property).value_or("").text());
}

}  // namespace

Remembered::Remembered(runtime::Runtime& runtime, std::string_view name, Scope scope)
    : files_(runtime.files) {
    std::vector<std::string> steps{"PROFILY", application_text(runtime, "cusername")};
    if (scope == Scope::user_on_this_machine) steps.push_back(application_text(runtime, "cwinmachinename"));
    steps.push_back(text::trim(name) + ".mem");

    // The steps become one path below e_cesta, as in PROFILY/user/name.mem, so a user name with a
    // separator in it gives no path at all.
    if (!std::ranges::all_of(steps, host::path::is_bare_name)) return;
    path_ = std::accumulate(steps.begin(), steps.end(), runtime.variables.text("e_cesta"), host::path::join);
}

db::SavedVariables Remembered::load() const {
    db::SavedVariables values;
    // A failed read leaves values empty.
    if (!path_.empty()) attempt([&] { values = db::load_variables(files_, path_); });
    return values;
}

void Remembered::save(const db::SavedVariables& values) const {
    if (path_.empty()) return;
    attempt([&] {
        // The user's directory may not exist before the first save.
        files_.make_directory(host::path::directory(path_));
        db::save_variables(files_, path_, values);
    });
}

}  // namespace virmo::suite
