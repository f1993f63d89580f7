/*
 * Opens a system table in the current data session, from the installation's file if there is one
 * and otherwise from the compiled-in definition. `open` chooses between the two and returns no
 * result, so `vmtabini` looks the alias up afterwards to learn whether it worked.
 */
#include "suite/vmtabini.h"

#include "suite/lists.h"

namespace virmo::suite {
namespace {

std::string installed_path(const runtime::Runtime& runtime, std::string_view name) {
    const std::string folder = host::path::join(runtime.variables.text("e_cesta"), "DBVMTABINI");
    return runtime.files.full(host::path::join(folder, fmt::format("{}.dbf", name)));
}

void open_built_in(db::Session& session, std::string_view name, std::string_view alias) {
    std::optional<Definition> table = find_definition(name);
    // Leaves the alias unused, from which `vmtabini` concludes that there is no such table.
    if (!table || table->is_view()) return;
    // The rows of these two tables are computed at the time of opening. They go into this
    // function's own copy of the definition.
    if (table->name == "datazal") table->rows = backup_rows();
    if (table->name == "master_proc") table->rows = ordering_rows();

    std::unique_ptr<db::Cursor> cursor = session.make_cursor(table->fields);
    for (const db::Values& row : table->rows) cursor->append(row);
    // Appending leaves the cursor at the last row, while a reader expects to start at the first.
    cursor->top();
    session.adopt(alias, std::move(cursor));
}

void open(runtime::Runtime& runtime, std::string_view name, std::string_view alias) {
    const std::string installed = installed_path(runtime, name);
    if (runtime.files.is_file(installed)) {
        runtime.session().open(installed, db::Sharing::shared, alias);
    } else {
        open_built_in(runtime.session(), name, alias);
    }
}

}  // namespace

db::Cursor* vmtabini(runtime::Runtime& runtime, std::string_view name, std::string_view alias) {
    name = text::trim_view(name);
    // The name becomes part of a file's path, so anything but an identifier, such as "..\x", is
    // turned away before the disk is touched.
    if (!text::is_identifier(name)) return nullptr;
    if (alias.empty()) alias = name;

    db::Session& session = runtime.session();
    // `guarded` deals with an error of the opening, so the alias is the only sign of success.
    if (session.find(alias) == nullptr) runtime.guarded([&] { open(runtime, name, alias); });
    return session.find(alias) == nullptr ? nullptr : &session.select(alias);
}

void register_vmtabini(runtime::Runtime& runtime) {
    runtime.define_program("vmtabini", [&runtime](Arguments arguments) -> Value {
        if (arguments.empty()) fail(Errc::invalid_argument, "vmtabini needs the name of a table");
        const std::string alias = arguments.size() > 1 ? text::trim(arguments[1].text()) : "";
        return vmtabini(runtime, arguments[0].text(), alias) != nullptr;
    });
}

}  // namespace virmo::suite
