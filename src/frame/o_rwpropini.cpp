/*
 * Writes chosen properties of an object as texts into a section of a profile file and later sets
 * them again. The file holds no types, so `nacitprop` takes the type from the value that the
 * property has at that moment. Both directions get the file name from `path()` inside `attempt`,
 * so trouble with the file is silent, while a property that `property_of` cannot find is reported
 * to the caller.
 */
#include "frame/o_rwpropini.h"

#include "frame/directories.h"
#include "frame/profile_file.h"
#include "frame/startapp.h"

namespace virmo::frame {

namespace {

// Applies to reading only; `zapisprop` writes a value at its full length.
constexpr std::size_t longest_value = 253;

Value property_of(const Object& object, std::string_view name) {
    std::optional<Value> value = object.property(name);
    if (!value) fail(Errc::unknown_name, "Property {} is not found", name);
    return *std::move(value);
}

// A number loses its fraction: 12.4 is stored as "12". A value that is neither number nor logical
// has to be a text.
std::string stored_form(const Value& value) {
    if (value.is_number()) return value.number().rounded(0).to_string();
    return value.is_logical() ? Formats().to_text(value) : value.text();
}

Value restored_form(const std::string& stored, Type type) {
    if (type == Type::number) return Decimal::leading(stored);
    // Anything else that was stored, such as "1" or "true", restores as false.
    if (type == Type::logical) return stored.starts_with(".T.");
    return stored;
}

}  // namespace

// A bare name is relative and so means the current directory. That is the result without an
// application object, for `current_directory`, and for `user` while no user name is set.
std::string o_rwpropini::path() const {
    const startapp* app = find_oapp(runtime_);
    std::string name = text::trim(cmenoini);
    if (app == nullptr) return name;
    if (nkdeuloz == Place::installation) return in_installation(runtime_, name);

    const std::optional<std::string> profile = profile_directory(runtime_, app->cusername);
    if (nkdeuloz != Place::user || text::is_blank(app->cusername)) return name;
    if (!profile) fail(Errc::invalid_path, "The user {} has no profile directory", app->cusername);
    return host::path::join(*profile, name);
}

void o_rwpropini::zapisprop(std::string_view csection, const Object& cobjekt,
                            std::string_view cproperties) const {
    // All values are collected before the file is touched and outside `attempt`, so an unknown
    // name raises its error and nothing is written.
    std::vector<std::pair<std::string, std::string>> entries;
    for (const std::string& name : text::list_items(cproperties, ";")) {
        // The underscore is tested first, so such a name need not exist on the object.
        if (!name.starts_with('_')) entries.emplace_back(name, stored_form(property_of(cobjekt, name)));
    }
    if (entries.empty()) return;

    attempt([&] {
        ProfileFile file(runtime_.files, path());
        for (const auto& [name, value] : entries) file.set(csection, name, value);
        file.save();
    });
}

void o_rwpropini::nacitprop(std::string_view csection, Object& cobjekt, std::string_view cproperties) const {
    // An optional lets the file be constructed inside `attempt` and still be used after it.
    std::optional<ProfileFile> file;
    if (!attempt([&] { file.emplace(runtime_.files, path()); })) return;

    for (const std::string& name : text::list_items(cproperties, ";")) {
        const std::string stored =
            text::trim(until_nul(text::left(file->value(csection, name), longest_value)));
        // The property is looked up only when something is stored for it, so a missing one goes
        // unnoticed until then.
        if (!stored.empty())
            cobjekt.set_property(name, restored_form(stored, property_of(cobjekt, name).type()));
    }
}

}  // namespace virmo::frame
