#include "controls/ofilter.h"

#include <algorithm>

#include "controls/condition_definition.h"
#include "controls/conditions.h"
#include "controls/host_form.h"

namespace virmo::controls {
namespace {

db::Values deleted_rows_condition() {
    return {{"pouzit", true},
            {"cidefault", true},
            {"neukazovat", true},
            {"podm_fox", "DELETED()"},
            {"podm_slk", "Vymazané záznamy"}};
}

/// Sorts the rows by falling category, and makes every other category blue.
void band_by_category(db::Cursor& conditions, Collation collation) {
    const auto order = [collation](const db::Row& first, const db::Row& second) {
        return compare(first.value("kategoria"), second.value("kategoria"), collation);
    };
    std::vector<db::Row> rows = conditions.collect();
    std::ranges::stable_sort(
        rows, [&](const db::Row& first, const db::Row& second) { return order(first, second) > 0; });

    conditions.clear();
    bool blue = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (i > 0 && order(rows[i - 1], rows[i]) != 0) blue = !blue;
        conditions.append_from(rows[i], {{"farba", blue ? "B" : ""}});
    }
}

}  // namespace

ofilter::ofilter(runtime::Runtime& runtime, Object& host)
    : cdabafilter(text_property(host, "cdabafilter").value_or("")), runtime_(runtime), host_(host) {}

void ofilter::defapodmienka(std::optional<std::string_view> vstpodm) {
    db::Cursor* conditions = runtime_.session().find(cdabafilter);
    if (!vstpodm || conditions == nullptr) return;

    std::vector<db::Row> carried;
    if (lprenosfiltra) carried = conditions->collect(db::where("pouzit", true));
    conditions->clear();
    for (const std::string& entry : text::list_items(*vstpodm)) {
        if (const auto condition = condition_of(entry, carried))
            conditions->append(condition->known_to(conditions->schema()));
    }
    if (conditions->has("kategoria", Type::text)) band_by_category(*conditions, runtime_.formats.collation);
}

std::optional<db::Values> ofilter::condition_of(const std::string& entry,
                                                const std::vector<db::Row>& carried) const {
    for (const db::Row& row : carried) {
        if (row.has("kod") && row.trimmed("kod") == entry) return row.values();
    }
    if (entry == "de") return deleted_rows_condition();

    const ConditionCode code(entry);
    const auto definition = code.inserted ? ConditionDefinition::find(runtime_, code) : std::nullopt;
    if (!definition) return {};
    return definition->condition();
}

void ofilter::vytvorvyraz(std::string_view propfox, std::string_view propsql) {
    const AppliedConditions applied = applied_conditions(runtime_.session()[cdabafilter]);
    set_text_property(host_, propfox, applied.filter);
    set_text_property(host_, fmt::format("{}brow", propfox), applied.grid_filter);
    set_text_property(host_, propsql, applied.sql);
    host_.set_property("pfilter", applied.filter);
    runtime_.variables.set("pfilter", applied.filter);
    runtime_.variables.set("e_tlpodm", applied.words);
}

void ofilter::upravzoznam() {
    db::Cursor& conditions = runtime_.session()[cdabafilter];
    const db::Where own = db::where("cidefault", false);
    conditions.set_all({{"neukazovat", false}}, own && db::where("povinne", false));
    conditions.set_all({{"neukazovat", true}}, own && db::where("pouzit", false));
}

}  // namespace virmo::controls
