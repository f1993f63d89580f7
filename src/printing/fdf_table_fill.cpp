/*
 * Fills a form from the rows of its data tables. fill_from_tables opens the tables in turn and
 * hands them to one TableFill, which puts the first row into the main text and, where the form
 * repeats a page, walks all rows to build the pages. For each field of a row, value_of and
 * target_of decide what is written and where, and insert does the writing. The number of the
 * current table and a pending sign are kept between these calls.
 */
#include <algorithm>

#include "frame/helpers.h"
#include "printing/fdf_fill.h"

namespace virmo::printing {
namespace {

constexpr std::string_view pages_placeholder = "<<KIDPAGE>>";
constexpr std::string_view filled_note = R"(Vytla\226en\351 do podkladov FS SR - VIRMO)";

/// The forms with one of these in their name have no boxes for signs.
constexpr std::string_view forms_without_signs[] = {"DMV", "UVPOD", "13", "14", "15", "16",
                                                    "17",  "18",    "19", "20", "21", "22"};

/// What a field name stands for that could not be spelled out in ten characters.
constexpr std::pair<std::string_view, std::string_view> abbreviations[] = {{"_RC", "RODNE_CISLO"},
                                                                           {"_NEUPLAT", "NEUPLATNIT"}};

// The abbreviations are replaced before the underscore is dropped, because they are recognised by
// it: "_rc" gives "RODNE_CISLO". Elsewhere an X stands for a hyphen, so "r1x2" gives "R1-2", but a
// name that starts with X keeps every X.
std::string derived_name(std::string_view field) {
    std::string name = text::upper(field);
    for (const auto& [start, meaning] : abbreviations) {
        if (name.starts_with(start)) name.replace(0, start.size(), meaning);
    }
    if (name.starts_with('_')) name.erase(0, 1);
    return name.starts_with('X') ? name : text::replace_all(name, "X", "-");
}

/// A field of the form.
struct Target {
    std::string name;
    bool is_mapped = false;
    bool prints_zero = false;

    /// How the template usually spells it, with something added.
    std::string usual_name(std::string_view suffix = {}) const {
        // A mapped "R01" gives "R01" and "R01d" but "r01des"; a derived "R01" gives "r01", "r01d"
        // and "r01des".
        return (is_mapped && suffix != "des" ? name : text::lower(name)) + std::string(suffix);
    }
};

class TableFill : FdfFill {
public:
    TableFill(const FdfFill& fill, const FdfTemplate& form) : FdfFill(fill), form_(form) {}

    // The first row is written without moving the cursor, so pages_of starts from that same row
    // and it appears in the pages too. The first table that finds the placeholder replaces it, and
    // later tables fill just the main text. A negative slot count is left to fill_from_tables.
    void add_table(std::string& text, db::Cursor& table, int number) {
        table_number_ = number;
        table.top();
        zapisstring(text, table);
        if (form_.page.empty() || form_.page_slots < 0 || !text::contains(text, pages_placeholder)) return;
        text = text::replace_all(text, pages_placeholder, pages_of(table));
    }

private:
    bool template_is(std::string_view part) const {
        return text::contains_ignoring_case(properties.fdf_vzor, part);
    }

    std::string pages_of(db::Cursor& table) {
        std::string pages;
        // The loop ends because every page takes at least one row, either directly or through its
        // slots. Five rows with two slots a page make three pages, the last with one empty slot.
        for (int number = 1; !table.at_end(); ++number) {
            pages += "\r\n";
            pages += form_.page_slots == 0 ? with_next_row(form_.page, table) : page_of_slots(table, number);
        }
        return pages;
    }

    /// After the last row the text stays as it is, with empty values.
    std::string with_next_row(std::string text, db::Cursor& table) {
        if (table.at_end()) return text;
        zapisstring(text, table);
        table.next();
        return text;
    }

    std::string page_of_slots(db::Cursor& table, int number) {
        std::string page = form_.page;
        // Each turn takes a row from the table, so the page should hold a placeholder for every
        // slot up to `page_slots`.
        for (int slot = 1; slot <= form_.page_slots; ++slot) {
            page = text::replace_all(page, fmt::format("<<KID01_{}>>", slot),
                                     with_next_row(form_.record, table));
        }
        const std::string_view field = template_is("DMV") ? "strana" : "Strana";
        // The page number goes into the name of the page's group and into its page field, whose
        // first letter depends on the template. Both are matched in their empty form.
        page = text::replace_all(page, "<< /T ()/Kids", fmt::format("<< /T ({})/Kids", number));
        return text::replace_all(page, fmt::format("<< /V ()/T ({})>>", field),
                                 fmt::format("<< /V ({})/T ({})>>", number, field));
    }

    /// Puts the values of one row into the text.
    void zapisstring(std::string& text, const db::Row& row) {
        for (const db::Field& field : row.schema().fields()) {
            // value_of is called even for fields that end up unprinted, since it also sets and
            // clears the pending sign. The order of the table's fields therefore matters.
            const Value value = value_of(row, field.name);
            const Target target = target_of(field.name);
            if (!value.is_number()) {
                put(text, target, text_of(value));
            } else if (!value.number().is_zero() || target.prints_zero) {
                put_amount(text, target, value.number());
            }
        }
    }

    /// A field whose name adds "z" to that of an amount holds its sign, and the next amount goes without one.
    Value value_of(const db::Row& row, const std::string& field) {
        // With "r01" at -5, the field "r01z" gives "-" and a following "r01" gives 5. Zero counts
        // as "+".
        const std::string_view amount = std::string_view(field).substr(0, field.size() - 1);
        if (has_signs_ && field.ends_with('z') && row.has(amount, Type::number)) {
            sign_written_ = true;
            return row.number(amount) < 0 ? "-" : "+";
        }
        Value value = row.value(field);
        // A field ending in "np" leaves before the flag is touched, so it keeps its own sign and
        // the pending one waits for the field after it.
        if (field.ends_with("np")) return value;
        // The exchange runs before the type is checked, so any other field clears the flag, even a
        // text. The amount has to come right after its sign, with at most "np" fields between.
        return std::exchange(sign_written_, false) && value.is_number() ? Value(value.number().abs()) : value;
    }

    Target target_of(const std::string& field) const {
        const FieldMap::Entry* entry = map.find(field, table_number_);
        const bool is_mapped = entry != nullptr && !entry->fdf_name.empty();
        const bool by_name = field.ends_with("np");
        // An entry without a name still counts here. `lajnuly` prints all zeros; after it comes
        // the entry's own setting, and last the "np" ending.
        return {
            .name = is_mapped ? entry->fdf_name : derived_name(field),
            .is_mapped = is_mapped,
            .prints_zero = properties.lajnuly || (entry ? entry->prints_zero.value_or(by_name) : by_name)};
    }

    std::string text_of(const Value& value) const {
        if (value.is_text()) return value.text();
        if (value.is_logical()) return value.flag() ? "x" : "";
        // Just the century setting is taken over; the other settings of the date format keep their
        // defaults, whatever the runtime has.
        if (value.has_date()) return Formats{.century = runtime.formats.century}.date_text(value.date());
        return {};
    }

    void put_amount(std::string& text, const Target& target, const Decimal& amount) const {
        if (!properties.ldescisla)
            return put(text, target, amount.is_zero() ? "0" : amount.rounded(2).to_string());

        const std::string whole = frame::u_convinttostr(amount);
        // With `ldescisla` the amount is split over two fields. An empty whole part is written as
        // "0", so the decimals do not stand alone.
        put_as_usual(text, target, whole.empty() ? "0" : whole);
        insert(text, key(target.usual_name(properties.cdescisla == "des" ? "des" : "d")),
               frame::u_convdestostr(amount));
    }

    // The placeholder is broken up after escaping, because escaping would double the backslash of
    // \074, the octal code of "<".
    void put(std::string& text, const Target& target, std::string_view value) const {
        // A value must not pass for a placeholder when the pages are put in.
        const std::string string = text::replace_all(escapes.escape(value), "<<KID", R"(\074<KID)");
        // An empty value leaves the text untouched. The exact name is tried first, and the usual
        // spellings follow when the text has no such key.
        if (!string.empty() && !insert(text, key(target.name), string)) put_as_usual(text, target, string);
    }

    void put_as_usual(std::string& text, const Target& target, std::string_view string) const {
        const std::string usual = key(target.usual_name(), lnospaces_ ? "" : " ");
        // Upper case changes just the name, as the rest of the key has no small letters: ")/T
        // (r01)" becomes ")/T (R01)".
        if (!insert(text, usual, string)) insert(text, text::upper(usual), string);
    }

    // The key has the shape of the template's entries. With the name first it ends where the value
    // begins, so insert writes behind it; with the value first it starts at the closing
    // parenthesis, and insert writes before it.
    std::string key(std::string_view name, std::string_view blank = " ") const {
        return properties.lzdroj_tv ? fmt::format("/T({})/V(", name) : fmt::format(")/T{}({})", blank, name);
    }

    /// False when the text has no such key.
    bool insert(std::string& text, std::string_view key, std::string_view string) const {
        std::size_t at = text.find(key);
        if (at == std::string::npos) return false;
        // The search goes on behind both value and key, so a key inside the value is not matched.
        // With an 8-character key at 10 and the value "12", it resumes at 20.
        for (; at != std::string::npos; at = text.find(key, at + string.size() + key.size())) {
            text.insert(properties.lzdroj_tv ? at + key.size() : at, string);
        }
        return true;
    }

    const FdfTemplate& form_;
    // template_is reads the properties from the base, which is initialised before this member.
    const bool has_signs_ = std::ranges::none_of(forms_without_signs,
                                                 [this](std::string_view part) { return template_is(part); });
    /// The template's keys have no blank before the name.
    const bool lnospaces_ = template_is("OZN493");
    int table_number_ = 1;
    bool sign_written_ = false;
};

}  // namespace

std::string data_alias(const FdfProperties& properties, int number) {
    // One table goes by the plain alias; of several, the second is the alias with "_2".
    return properties.npoctables <= 1 ? properties.calias : fmt::format("{}_{}", properties.calias, number);
}

std::string fill_from_tables(const FdfFill& fill, const FdfTemplate& form) {
    // The keys are built without a blank after the parenthesis, so entries that have one are
    // brought to that form first.
    std::string text = text::replace_all(form.main, ") /T (", ")/T (");
    TableFill table_fill(fill, form);
    for (int number = 1; number <= fill.properties.npoctables; ++number) {
        db::Cursor* table = nullptr;
        // A table that cannot be opened is passed over, and its fields stay empty.
        if (attempt([&] { table = &fill.runtime.session().use(data_alias(fill.properties, number)); })) {
            table_fill.add_table(text, *table, number);
        }
    }
    // The page goes in after the tables are done, so no row is written into it.
    if (form.page_slots == FdfTemplate::one_empty_page)
        text = text::replace_all(text, pages_placeholder, form.page);
    return text::replace_all(text, fmt::format("({})", fdf_print_note), fmt::format("({})", filled_note));
}

}  // namespace virmo::printing
