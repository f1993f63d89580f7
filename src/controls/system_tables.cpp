#include "controls/system_tables.h"

#include "platform/db/row_expression.h"
#include "suite/vmtabini.h"

namespace virmo::controls {

db::Cursor& system_table(runtime::Runtime& runtime, std::string_view name) {
    const db::AreaGuard area(runtime.session());
    attempt([&] { runtime.session().use(name); });
    db::Cursor* table = suite::vmtabini(runtime, name);
    if (table == nullptr) fail(Errc::file_not_found, "The system table {} cannot be opened", name);
    return *table;
}

bool is_available(const runtime::Runtime& runtime, const db::Row& row) {
    if (!row.has("podmienka", Type::text) || text::is_blank(row.text("podmienka"))) return true;
    return db::RowExpression(runtime.session(), row.trimmed("podmienka")).holds(row);
}

bool speaks_slovak(const runtime::Runtime& runtime) {
    return runtime.variables.text("e_jazyk").starts_with("SK");
}

std::string foreign_text(const runtime::Runtime& runtime, const db::Row& row, std::string_view field) {
    const std::string foreign = fmt::format("{}_{}", field, text::trim(runtime.variables.text("e_jazyk")));
    return !speaks_slovak(runtime) && row.has(foreign, Type::text) ? row.trimmed(foreign) : "";
}

}  // namespace virmo::controls
