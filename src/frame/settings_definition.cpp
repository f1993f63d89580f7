/*
 * Turns the rows of a definition table into variables with defaults, and later tells which of them
 * have changed. The table is read into `Setting` values and closed at once, so declaring and
 * comparing need no open cursor. Declaring also fixes the type that a settings file must match
 * later.
 */
#include "frame/settings_definition.h"

#include "frame/settings_file.h"
#include "suite/vmtabini.h"

namespace virmo::frame {

Value Setting::default_value(const Formats& formats) const {
    switch (typ) {
        case 'N': return Decimal::leading(defahodn);
        // A T anywhere, in either case, means true: `.T.` is true, `.F.` is false.
        case 'L': return text::contains_ignoring_case(defahodn, "T");
        case 'D': return formats.parse_date(defahodn);
        default: return defahodn;
    }
}

void Setting::declare(runtime::Runtime& runtime) const {
    const std::optional<Subscripted> variable = Subscripted::parse(premenna);
    if (!variable) return;

    const std::vector<std::int64_t>& sizes = variable->subscripts;
    if (typ == 'A') {
        // `s_ceny(2,3)` makes 2 rows of 3 columns, a single subscript an array of one dimension,
        // and a bare name an array of one element.
        runtime.variables.set_array(variable->name,
                                    Array(sizes.empty() ? 1 : sizes[0], sizes.size() == 2 ? sizes[1] : 0));
    } else if (sizes.empty()) {
        runtime.variables.set(variable->name, default_value(runtime.formats));
    } else {
        // Has an effect only when the array exists already, so its own row must come before those
        // of its elements.
        assign_element(runtime.variables, *variable, default_value(runtime.formats));
    }
}

const Value* Setting::changed_value(const runtime::Runtime& runtime) const {
    const Value* value = runtime.variables.find(premenna);
    if (value == nullptr || (typ != 'C' && typ != 'N' && typ != 'L')) return nullptr;
    const Value standard = default_value(runtime.formats);
    // A variable that now holds another type counts as unchanged.
    return value->type() == standard.type() && identity_key(*value) != identity_key(standard) ? value
                                                                                              : nullptr;
}

std::optional<std::vector<Setting>> read_served_definition(runtime::Runtime& runtime,
                                                           std::string_view table) {
    db::Session& session = runtime.session();
    const db::AreaGuard area(session);
    const db::Cursor* definition = session.find(table);
    if (definition == nullptr) definition = suite::vmtabini(runtime, table);
    if (definition == nullptr) return std::nullopt;
    // Declared after `area`, so it runs first: the table is closed, and then the work area is
    // restored.
    const Finally close([&] { session.close(table); });

    std::vector<Setting> settings;
    for (const db::Row& row : definition->collect(db::without_deleted())) {
        const std::string type = text::upper(row.trimmed("typ"));
        settings.push_back({row.trimmed("premenna"), type.empty() ? 'C' : type.front(),
                            text::trim_right(row.text("defahodn"))});
    }
    return settings;
}

std::optional<std::vector<Setting>> read_definition(runtime::Runtime& runtime, std::string_view table) {
    // A table that cannot be opened is no error here: an open alias or the served table takes its
    // place.
    attempt([&] { runtime.session().use(table); });
    return read_served_definition(runtime, table);
}

}  // namespace virmo::frame
