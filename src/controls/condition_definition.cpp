/*
 * Turns a row of the table "podmienky" into a condition that a user can apply. ConditionCode
 * splits an entry into its marks and its code, find looks up the definition, and condition
 * assembles the row with its default value. The filter and its wording are both derived in texts
 * from one operator and one value, so they have to be renewed together when either changes.
 */
#include "controls/condition_definition.h"

#include "controls/conditions.h"
#include "controls/system_tables.h"
#include "platform/db/row_expression.h"
#include "platform/expr/literal.h"

namespace virmo::controls {
namespace {

bool take_mark(std::string_view& entry, char mark) {
    if (!entry.starts_with(mark)) return false;
    entry.remove_prefix(1);
    return true;
}

char type_letter(const db::Row& definition) {
    // The appended 'C' makes an empty type count as text and keeps front() from meeting an empty
    // string.
    return (text::upper(definition.trimmed("typpola")) + 'C').front();
}

}  // namespace

ConditionCode::ConditionCode(std::string_view entry) {
    // The marks are read in this order, so "!@abc" gives both; in "@!abc" the "!" would stay in
    // the code.
    mandatory = take_mark(entry, '!');
    hidden = take_mark(entry, '@');
    mandatory = mandatory || hidden;
    code = text::lower(entry);
    // Without a mark, a capital letter makes the condition inserted: "Abc" is, "abc" is not. With
    // a mark the code is compared with its upper-case form, so any letter is enough: "!abc" is
    // inserted, "!12" is not.
    inserted = code != (mandatory ? text::upper(entry) : std::string(entry));
}

std::optional<ConditionDefinition> ConditionDefinition::find(runtime::Runtime& runtime,
                                                             const ConditionCode& code) {
    const auto has_code = [&](const db::Row& row) { return row.trimmed("kod") == code.code; };
    const auto row = system_table(runtime, "podmienky").first(db::where(has_code) && db::without_deleted());

    bool available = false;
    // A check that fails counts as not available, so the condition is left out and the caller sees
    // no error.
    if (row) attempt([&] { available = is_available(runtime, *row); });
    if (!available) return {};
    return ConditionDefinition(runtime, code, *row);
}

std::string ConditionDefinition::name() const {
    const std::string foreign = foreign_text(runtime_, row_, "nazov");
    return foreign.empty() ? row_.trimmed("nazov") : foreign;
}

bool ConditionDefinition::takes_value() const {
    // Asks for a value only if there is a control to enter it and no ready filter expression that
    // would ignore it.
    return !is_period() && !row_.trimmed("prvok").empty() && text::is_blank(row_.text("vyrazfox"));
}

Value ConditionDefinition::default_value() const {
    if (const std::string written = row_.trimmed("defavalue"); !written.empty()) {
        // A written default comes before the computed one. If it cannot be read in the field's
        // type, its text is used as it stands.
        return parsed(written, type_letter(row_)).value_or(written);
    }
    if (text::is_blank(row_.text("defaprem"))) return "";

    Value value = db::RowExpression(runtime_.session(), row_.trimmed("defaprem")).value(row_);
    if (value.is_number()) return value.number().rounded(0);
    if (!value.is_text()) return value;

    // An account may come as the key of its tree node.
    std::string code = text::trim(value.text());
    // Turns "221_" into "221" when the name in pole begins with UCET; other texts keep a final
    // "_".
    if (text::starts_ignoring_case(row_.trimmed("pole"), "UCET") && code.ends_with('_')) code.pop_back();
    return code;
}

std::optional<Value> ConditionDefinition::parsed(std::string_view text, char type) const {
    std::optional<Value> value = text;
    // A decimal comma is accepted, so "12,5" becomes 12.5. Text that is no number leaves the
    // result without a value, as an unreadable date does below.
    if (std::string_view("NFIY").find(type) != std::string_view::npos) {
        value = Decimal::parse(text::replace_all(text, ",", "."));
    } else if (type == 'L') {
        value = expr::parse_literal(text);
    } else if (type == 'D') {
        value = runtime_.formats.parse_date(text);
        if (value->is_empty()) value.reset();
    }
    return value;
}

std::optional<Value> ConditionDefinition::typed(std::string_view text) const {
    // When the definition names no type, the default value's type decides how typed text is read,
    // where type_letter would take it for plain text.
    const bool typed_by_default = row_.trimmed("typpola").empty();
    return parsed(text::trim_view(text),
                  typed_by_default ? letter_of(default_value().type()) : type_letter(row_));
}

std::string ConditionDefinition::text_of(const Value& value) const {
    return text::trim(runtime_.formats.to_text(value));
}

db::Values ConditionDefinition::condition() const {
    db::Values row = texts(default_operator(), default_value());
    // Replaces the formatted value from texts with the default as it is written in the definition.
    row.set("hodnota", row_.trimmed("defavalue"))
        .set("pouzit", row_.flag("defacheck") || code_.mandatory)
        .set("pole", row_.trimmed("pole"))
        .set("nazovpola", row_.trimmed("pole"))
        .set("kod", row_.trimmed("kod"))
        .set("kategoria", row_.trimmed("kategoria"))
        .set("podm_sql", row_.trimmed("vyrazsql"))
        .set("cidefault", true)
        .set("povinne", code_.mandatory)
        .set("neukazovat", code_.hidden);
    return row;
}

db::Values ConditionDefinition::texts(std::string_view operator_, const Value& value) const {
    return {{"operator", operator_},
            {"hodnota", text_of(value)},
            {"podm_fox", filter(operator_, value)},
            {"podm_slk", words(operator_, value)}};
}

std::string ConditionDefinition::filter(std::string_view operator_, const Value& value) const {
    // A ready expression comes first and leaves the operator and the value out of account.
    if (!text::is_blank(row_.text("vyrazfox"))) return row_.trimmed("vyrazfox");
    // By the variables' names, so that it follows a later change of the period.
    if (is_period()) return fmt::format("({0}>=zac_ob .and. {0}<=kon_ob)", row_.trimmed("pole"));
    return comparison(row_.text("pole"), operator_, value);
}

std::string ConditionDefinition::words(std::string_view operator_, const Value& value) const {
    if (is_period()) {
        // The dates are written out as they are at this moment, unlike in the filter, so the
        // wording does not follow a later change of the period.
        const auto day = [this](const char* name) {
            return runtime_.formats.date_text(runtime_.variables.date(name));
        };
        return fmt::format("{} od {} do {}", row_.trimmed("nazov"), day("zac_ob"), day("kon_ob"));
    }
    if (value.is_logical()) return name();
    if (const std::string given = row_.trimmed("vyrazslk"); !given.empty()) {
        // The given wording exists in one language, so the translated name is preferred where
        // there is one.
        return foreign_text(runtime_, row_, "nazov").empty() ? given : name();
    }
    // A definition with a written default and no control cannot be changed by the user, so its
    // name says enough. Otherwise the parts are joined without spaces: name "Cena", operator ">"
    // and value 5 give "Cena>5".
    const bool fixed = row_.trimmed("prvok").empty() && !row_.trimmed("defavalue").empty();
    return fixed ? name() : fmt::format("{}{}{}", name(), operator_, text_of(value));
}

}  // namespace virmo::controls
