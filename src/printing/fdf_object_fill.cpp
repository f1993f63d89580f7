/*
 * Fills a form from the properties of one object. For each property fill_from_object works out the
 * field's name and its printed value, then puts the escaped value before the key in the text. The
 * notes are settled last, once the properties are in.
 */
#include "frame/startapp.h"
#include "printing/fdf_fill.h"

namespace virmo::printing {
namespace {

constexpr std::string_view printed_note = R"(Vytla\226en\351 do podkladov DR SR - VIRMO)";
constexpr std::string_view generated_note = R"(Generovan\351 do podkladov DR SR - VIRMO)";

/// How a property's name spells what no name may hold.
constexpr std::pair<std::string_view, std::string_view> spellings[] = {{"qx", "-"}, {"sx", " "}, {"dx", "."}};

// A name from the map wins. Otherwise the first character is dropped and the spellings are undone:
// "cabqx1" gives "ab-1", or "AB-1" with `lupper`.
std::string field_name(const FdfFill& fill, const std::string& property) {
    const FieldMap::Entry* entry = fill.map.find(property);
    if (entry != nullptr && !entry->fdf_name.empty()) return entry->fdf_name;

    std::string name = text::mid(property, 1);
    for (const auto& [letters, character] : spellings) name = text::replace_all(name, letters, character);
    return fill.properties.lupper ? text::upper(name) : name;
}

/// Payroll forms hand an amount over in two properties, and write the whole part of 0.50 as "0".
bool has_hundredths(const FdfFill& fill, const FdfValues& ofdf, const std::string& property) {
    if (frame::oapp_or_defaults(fill.runtime).ctypapl != "M" || !property.ends_with('c')) return false;

    const db::Cursor* map = fill.map.cursor();
    const std::string& alias = map != nullptr ? map->alias() : fill.runtime.session().current_alias();
    const bool keeps_c = text::contains_ignoring_case(alias, "RPREHL10");
    // The twin of "sumac" is "sumad", but "sumacd" when the alias contains RPREHL10.
    const std::optional<Value> twin =
        ofdf.property(property.substr(0, property.size() - (keeps_c ? 0 : 1)) + 'd');
    return twin && !twin->is_null() && !twin->is_empty();
}

std::string field_value(const FdfFill& fill, const FdfValues& ofdf, const std::string& property) {
    const Value value = ofdf.property(property).value_or(Value());
    if (value.is_text()) return value.text();
    if (value.has_date() && !value.is_empty()) return fill.runtime.formats.date_text(value.date());
    if (!value.is_number()) return {};
    // Zero is tested before rounding, so 0.3 is rounded and shown, while an exact zero stays blank
    // unless the next line allows it.
    if (!value.number().is_zero()) return value.number().rounded(0).to_string();
    return fill.properties.lajnuly || has_hundredths(fill, ofdf, property) ? "0" : "";
}

}  // namespace

std::string fill_from_object(const FdfFill& fill, const FdfTemplate& form, const FdfValues& ofdf) {
    std::string text = form.main;
    for (const std::string& property : ofdf.names()) {
        const std::string key = fmt::format(")/T ({})", field_name(fill, property));
        // The key is put back behind the value, so with 12 the text "/V ()/T (AB)" becomes "/V
        // (12)/T (AB)". The key thus still matches afterwards, and two properties should not lead
        // to one field name.
        text =
            text::replace_all(text, key, fill.escapes.escape(field_value(fill, ofdf, property)).append(key));
    }
    // This matches just an empty `print` field, so a value that a property has put there stays.
    text = text::replace_all(text, "/V ()/T (print)", fmt::format("/V ({})/T (print)", printed_note));
    return text::replace_all(text, fmt::format("({})", fdf_print_note), fmt::format("({})", generated_note));
}

}  // namespace virmo::printing
