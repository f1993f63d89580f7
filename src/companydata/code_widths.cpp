/*
 * Gives the newly made tables the code widths that a company's old tables really have. Measuring
 * comes first: it reads column widths from the old tables into the caller's `CodeWidths`. The
 * rules then turn those widths into a plan, keyed by table, to which the warehouse and guarantee
 * rows of the old data add columns of their own. Only when the plan is complete are the new tables
 * opened, so each is altered once with everything that concerns it. The planning relies on the
 * measured widths, so the two steps cannot change places.
 */
#include "companydata/code_widths.h"

#include <algorithm>

#include "companydata/structure.h"

namespace virmo::companydata {
namespace {

using Width = int CodeWidths::*;
// The yardstick of each comparison below: a width counts as wider or different against these
// initial values, not against what the caller's object holds at the moment.
constexpr CodeWidths defaults;

// `wider` accepts only growth, `different` also accepts a narrower column, and `always` does not
// compare at all.
enum class When { wider, different, always };

// Serves twice: to decide whether a measured width is taken, and later whether a rule is carried
// out. With the partner's default of 4, a value of 3 fails `wider` but passes `different`.
bool applies(When when, Width width, int value) {
    return when == When::always || (when == When::wider ? value > defaults.*width : value != defaults.*width);
}

// One place to read a width from, and the test that the width found there must pass before it
// replaces the one in `width`.
struct Measure {
    Width width;
    std::string_view table;
    std::string_view field;
    When taken;
};

// Taking a width and using it are separate decisions. A partner column of 3 is stored here because
// it differs from 4, yet the partner rules ask for `wider`, so no table is narrowed by it. The
// cost centre is `different` in both places and can therefore shrink columns.
constexpr Measure common_measures[] = {
    {&CodeWidths::npocmieststr, "stredis", "stredisko", When::different},
    {&CodeWidths::npocmiestpart, "partner", "partner", When::different},
    {&CodeWidths::npocmiestzak, "zakazka", "zakazka", When::wider},
    {&CodeWidths::npocmiestucet, "osnova", "ucet", When::wider},
    {&CodeWidths::npm_en, "pdodfakt", "nazov_en", When::different},
    {&CodeWidths::npm_de, "pdodfakt", "nazov_de", When::different},
    {&CodeWidths::npm_it, "pdodfakt", "nazov_it", When::different},
};
// These are measured together or not at all, depending on whether the caller has preset the card
// number's width.
constexpr Measure stock_card_measures[] = {
    {&CodeWidths::npocmiestskl, "druh_skl", "skl_cislo", When::wider},
    {&CodeWidths::npocmiestkp, "druh_skl", "kp", When::wider},
    {&CodeWidths::npocmiestobjcis, "druh_skl", "objcis", When::wider},
};
// Kept apart from the card measures because it is taken for the warehouse module even when the
// card width is imposed.
constexpr Measure movement_measure{&CodeWidths::npocmiestkluc, "skl_poh", "kluc", When::wider};

/// These columns of these tables get that width.
struct Rule {
    // A rule covers each of its columns in each of its tables, both lists being separated by
    // blanks. Two columns and four tables plan eight widths.
    Width width;
    When when;
    std::string_view columns;
    std::string_view tables;
    /// A tree key is its code and "_".
    int extra = 0;
    /// The one kind of bookkeeping that it is for, if any.
    char kind = 0;
};

// The `always` rules set the card width even when it is still the default 6. For a cost centre of
// 5, `key` is planned as 6 and `parent` as 5, since only the former has the extra character.
constexpr Rule rules[] = {
    {&CodeWidths::npocmiestskl, When::wider, "pripoj pripoj2 nahrada", "druh_skl"},
    {&CodeWidths::npocmiestkp, When::wider, "kp", "druh_skl"},
    {&CodeWidths::npocmiestobjcis, When::wider, "objcis", "druh_skl o_polozky o_polvyst"},
    {&CodeWidths::npocmiestkluc, When::wider, "kluc", "skl_poh skl_pnc sklad"},
    {&CodeWidths::npocmiestskl, When::wider, "skl_cislo",
     "druh_skl sklad skl_poh skl_pnc s_obalps druh_skl_ceny druh_skl_nceny druh_skl_texty o_polozky "
     "o_polvyst "
     "o_ponpol o_poljedno o_vykony o_kalktext s_pohneuzak"},
    {&CodeWidths::npocmiestskl, When::wider, "kluc", "druh_skl_pozn druh_skl_obr"},
    {&CodeWidths::npocmiestskl, When::wider, "vyrobok surovina", "o_kalkul"},

    {&CodeWidths::npocmiestskl, When::always, "sklcispr sklcisvy sklcisry", "v_garant"},
    {&CodeWidths::npocmiestskl, When::always, "sklcispr sklcisvy", "v_garkat"},
    {&CodeWidths::npocmiestskl, When::always, "skl_cislo", "v_preprava"},

    {&CodeWidths::npocmieststr, When::different, "stredisko",
     "doklady stredis m_dennik m_doklady s_doklady skl_dokl zakazka h_im h_dhim h_doklady h_kmen"},
    {&CodeWidths::npocmieststr, When::different, "stredisko", "jdennik s_jdennik h_jdennik", 0, 'J'},
    {&CodeWidths::npocmieststr, When::different, "stredisko", "pdennik s_dennik h_dennik", 0, 'P'},
    {&CodeWidths::npocmieststr, When::different, "cis_str",
     "m_cstr m_vypl m_meszm m_kmen m_roczm m_rocdan m_rocdnp m_rocpnd"},
    {&CodeWidths::npocmieststr, When::different, "key", "stredis m_cstr", 1},
    {&CodeWidths::npocmieststr, When::different, "parent", "stredis m_cstr"},

    {&CodeWidths::npocmiestpart, When::wider, "partner",
     "partner doklady s_doklady skl_dokl druh_skl_ceny druh_skl_nceny h_doklady m_doklady o_dokl o_ponuky "
     "o_rozvmachine o_typy part_banky part_kontakt s_akcceny s_miesta s_obalps s_pohneuzak s_vozidlo "
     "skl_rozv "
     "v_garant v_servs v_servisy zakazka"},
    {&CodeWidths::npocmiestpart, When::wider, "famiesto", "partner"},
    {&CodeWidths::npocmiestpart, When::wider, "dodavatel", "zakazka"},
    {&CodeWidths::npocmiestpart, When::wider, "pos_dod", "druh_skl"},

    {&CodeWidths::npocmiestucet, When::wider, "ucet", "osnova typydokl"},
    {&CodeWidths::npocmiestucet, When::wider, "ucet suv_ucet", "pdennik s_dennik h_dennik m_dennik"},
    {&CodeWidths::npocmiestucet, When::wider, "zakl_ucet suv_ucet1", "suvst m_czm m_cpoist m_czm2"},
    {&CodeWidths::npocmiestucet, When::wider, "ucnad ucopr ucodp", "h_im"},

    {&CodeWidths::npocmiestzak, When::wider, "zakazka",
     "zakazka doklady skl_dokl o_dokl o_polozky zakazka_txt v_zakarc"},

    {&CodeWidths::npm_en, When::wider, "nazov_en", "pdennik podbfakt pdodfakt"},
    {&CodeWidths::npm_de, When::wider, "nazov_de", "pdennik podbfakt pdodfakt"},
    {&CodeWidths::npm_it, When::wider, "nazov_it", "pdennik podbfakt pdodfakt"},
};

/// What is to become of one new table.
struct Alteration {
    // Found by the exact column name, case included, while added columns are compared without
    // regard to case.
    std::map<std::string, int> widths;
    db::Fields added;
    db::Values captions;
};
using Alterations = std::map<std::string, Alteration>;

// A missing table or column is no failure: the width stays at its default or at what the caller
// gave.
void measure(OldTables& old, const Measure& what, CodeWidths& widths) {
    const db::Cursor* table = old.readable(what.table);
    if (table == nullptr || !table->has(what.field)) return;
    const int found = table->schema()[what.field].width;
    if (applies(what.taken, what.width, found)) widths.*what.width = found;
}

// Plans tables without asking whether they exist; the caller passes over those that do not. A rule
// bound to a kind is dropped for the other kind, so with 'J' the cost centre reaches `jdennik` but
// not `pdennik`.
void plan_widths(const CodeWidths& widths, char kind, Alterations& plan) {
    for (const Rule& rule : rules) {
        if (!applies(rule.when, rule.width, widths.*rule.width) || (rule.kind != 0 && rule.kind != kind))
            continue;
        for (const std::string& table : text::list_items(rule.tables, " ")) {
            for (const std::string& column : text::list_items(rule.columns, " ")) {
                plan[table].widths[column] = widths.*rule.width + rule.extra;
            }
        }
    }
}

/// Both plans read the rows that the session shows, so a deleted warehouse or guarantee gets no columns
/// where deleted rows are hidden.
void plan_stock_columns(const db::Cursor& warehouses, Alteration& cards) {
    for (const db::Row& warehouse : warehouses.collect()) {
        const std::string code = warehouse.trimmed("sklad");
        // An empty code would give a column named just "stav", and codes that begin with either of
        // these prefixes get no column.
        if (code.empty() || code.starts_with("XXX") || code.starts_with("RRR")) continue;
        cards.added.push_back({"stav" + code, db::FieldType::numeric, 10, 3});
        cards.captions.set("stav" + code, "Stav - " + code);
    }
}

void plan_guarantee_columns(const db::Cursor& guarantees, Alteration& categories) {
    constexpr std::string_view first_prices[] = {"cena", "ine", "exp"};
    const auto add = [&](const std::string& name) {
        categories.added.push_back({name, db::FieldType::numeric, 7, 2});
    };
    for (const db::Row& guarantee : guarantees.collect()) {
        const std::string id = guarantee.trimmed("id_garant");
        // The first three rates take their names from `first_prices`, the rest are numbered. For
        // id 7 with four rates and `lpridary`: cena7, ine7, exp7, paus4_7, and beside them rych7,
        // rych2_7, rych3_7, rych4_7. With `pausaly` at zero nothing is added.
        for (std::int64_t rate = 1; rate <= guarantee.integer("pausaly"); ++rate) {
            add(rate <= 3 ? fmt::format("{}{}", first_prices[rate - 1], id)
                          : fmt::format("paus{}_{}", rate, id));
            if (guarantee.flag("lpridary")) add(rate == 1 ? "rych" + id : fmt::format("rych{}_{}", rate, id));
        }
    }
}

// Works on a copy of the field list and hands it over once, when both widths and additions are in
// it.
void alter(db::Cursor& table, const Alteration& alteration) {
    db::Fields fields = table.schema().fields();
    for (db::Field& field : fields) {
        const auto width = alteration.widths.find(field.name);
        if (width == alteration.widths.end()) continue;
        // An archive that is made a second time still holds the rows of the first.
        field.width = table.record_count() == 0 ? width->second : std::max(field.width, width->second);
    }
    for (const db::Field& field : alteration.added) {
        const auto is_namesake = [&](const db::Field& other) {
            return text::equal_ignoring_case(other.name, field.name);
        };
        // The list searched includes the columns just added, so two warehouses with the same code
        // yield one column, and a column that is already there keeps its type.
        if (std::ranges::none_of(fields, is_namesake)) fields.push_back(field);
    }
    give_fields(table, fields);
    // Captions belong to the container, so a table without one gets none. Columns that existed
    // before are captioned too.
    if (table.container() != nullptr && !alteration.captions.empty()) {
        table.container()->set_captions(host::path::stem(table.path()), alteration.captions);
    }
}

}  // namespace

// The widths of card number, product class, order number and the foreign names keep their values,
// so an object used for a second company still carries those of the first unless the caller
// changes them.
void CodeWidths::reset() {
    for (const Width width :
         {&CodeWidths::npocmieststr, &CodeWidths::npocmiestpart, &CodeWidths::npocmiestkluc,
          &CodeWidths::npocmiestzak, &CodeWidths::npocmiestucet}) {
        this->*width = defaults.*width;
    }
}

void carry_widths_over(runtime::Runtime& runtime, OldTables& old, CodeWidths& widths,
                       std::string_view modules) {
    const bool warehouse = text::contains(modules, "S");
    const bool service = text::contains(modules, "V");
    for (const Measure& what : common_measures) measure(old, what, widths);
    // A preset is recognised only by differing from the default: 8 blocks all three card measures,
    // while 6 cannot be told from no preset. The test stands before the loop, so a card width
    // measured in it does not stop the other two.
    if ((warehouse || service) && widths.npocmiestskl == defaults.npocmiestskl) {
        for (const Measure& what : stock_card_measures) measure(old, what, widths);
    }
    if (warehouse) measure(old, movement_measure, widths);

    Alterations plan;
    // Anything that does not begin with 'J', an empty value included, counts as 'P'.
    plan_widths(widths, runtime.variables.text("druc").starts_with('J') ? 'J' : 'P', plan);
    // Null when the module takes no part or the old table cannot be read; then the plan gets no
    // entry for these columns.
    if (const db::Cursor* warehouses = warehouse ? old.readable("sklady") : nullptr)
        plan_stock_columns(*warehouses, plan["druh_skl"]);
    if (const db::Cursor* guarantees = service ? old.readable("v_garant") : nullptr)
        plan_guarantee_columns(*guarantees, plan["v_garkat"]);

    // The plan names tables of modules that this company may not have, so the file is looked for
    // first. Exclusive use is taken because the structure changes.
    for (const auto& [table, alteration] : plan) {
        const std::string file = runtime.files.full(table + ".dbf");
        if (runtime.files.is_file(file))
            alter(*runtime.session().open_private(file, db::Sharing::exclusive), alteration);
    }
}

}  // namespace virmo::companydata
