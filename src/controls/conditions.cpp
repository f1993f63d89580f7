/*
 * Keeps the filters of a browse form in one cursor and joins those in use into the texts that
 * select rows. open_conditions makes the cursor; applied_conditions reads just the rows whose
 * `pouzit` is true. The tree has rows of its own there, flagged `tree`: a new choice switches the
 * earlier ones off, then reuses the row of the same field or adds one.
 */
#include "controls/conditions.h"

#include "platform/expr/literal.h"

namespace virmo::controls {
namespace {

constexpr std::string_view condition_fields =
    "podm_slk C(50), podm_fox M, podm_sql M, pouzit L, pole C(12), nazovpola C(20), operator C(4), "
    "hodnota C(40), poradie N(2,0), farba C(1), povinne L, cidefault L, neukazovat L, tree L, kod C(5), "
    "objekt C(10)";
constexpr std::size_t group_code_width = 3;

/// A blank text is left out: nothing could read a conjunction that lacks one of its sides.
void add(std::string& joined, std::string_view separator, const std::string& part) {
    if (text::is_blank(part)) return;
    joined = joined.empty() ? text::trim(part) : fmt::format("{}{}{}", joined, separator, part);
}

/// Whether the leading characters of the field's codes name the group above.
bool is_group_code(std::string_view field) {
    return field.starts_with("STREDISKO") || field.starts_with("SKUPINA");
}

// For a group field any text tag is compared with as many leading characters as it has. STREDISKO
// with the tag "12" gives the subject LEFT(STREDISKO,2), and the words read "Stredisko  12.", a
// dot filling the code up to three places. The row starts out hidden by `neukazovat`.
db::Values tree_condition(const std::string& field, const Value& tag) {
    const std::string name = text::left(field, 1) + text::lower(text::mid(field, 1));
    const std::string code = text::trim(Formats().to_text(tag));
    const std::size_t length = text::length(code);
    const bool by_group = tag.is_text() && is_group_code(field);

    const std::string subject = by_group ? fmt::format("LEFT({},{})", field, length) : field;
    const std::string shown =
        by_group && length < group_code_width ? text::pad_right(code, group_code_width, '.') : code;
    return {{"pouzit", true},
            {"tree", true},
            {"neukazovat", true},
            {"pole", field},
            {"nazovpola", name},
            {"operator", "="},
            {"hodnota", code},
            {"podm_fox", comparison(subject, "=", tag)},
            {"podm_slk", fmt::format("{}  {}", name, shown)}};
}

}  // namespace

db::Cursor& open_conditions(db::Session& session, std::string_view alias) {
    if (db::Cursor* open = session.find(alias)) return *open;
    session.create_cursor(alias, db::parse_fields(condition_fields));
    return session.select(alias);
}

AppliedConditions applied_conditions(const db::Cursor& conditions) {
    constexpr std::string_view conjunction = " .AND. ";
    AppliedConditions applied;
    for (const db::Row& row : conditions.collect(db::where("pouzit", true))) {
        add(applied.words, ", ", row.trimmed("podm_slk"));
        add(applied.filter, conjunction, row.text("podm_fox"));
        add(applied.sql, conjunction, row.text("podm_sql"));
        if (!row.text("pole").starts_with("CITLAC"))
            add(applied.grid_filter, conjunction, row.text("podm_fox"));
    }
    return applied;
}

// Text loses its outer blanks before it becomes a literal; other types pass unchanged.
std::string comparison(std::string_view subject, std::string_view operator_, const Value& value) {
    return fmt::format("{}{}{}", text::trim_view(subject), text::trim_view(operator_),
                       expr::literal(value.is_text() ? Value(text::trim(value.text())) : value));
}

void set_tree_condition(db::Cursor& conditions, std::string_view field, const Value& tag) {
    // Switching off comes before the test of the tag, so that a null or empty tag ends with no
    // tree condition in use.
    conditions.set_all({{"pouzit", false}}, db::where("tree", true));
    if (tag.is_null() || tag.is_empty()) return;

    // `pole` holds the name trimmed and in upper case, so the lookup must use the same form, or a
    // second row would be added.
    const std::string name = text::upper(text::trim(field));
    const db::Values condition = tree_condition(name, tag);
    conditions.find("pole", name) ? conditions.set(condition) : conditions.append(condition);
}

void list_tree_conditions(db::Cursor& conditions, bool listed) {
    conditions.set_all({{"neukazovat", !listed}}, db::where("tree", true));
}

}  // namespace virmo::controls
