/*
 * Runs the financial statements step by step, and holds the helpers that open their tables and
 * read the lists in their lines. A run first sums the journal into a digest, then computes the
 * income statement, the balance sheet and, for layout N, the cash flow; the rounding to thousands
 * follows once the exact figures stand. `cpopis` and `nteplomer` tell an observer how far it is.
 * An error thrown in a step ends the run, and `vyp_komplet` returns false.
 */
#include "accounting/vyp_vykazy.h"

#include <algorithm>

#include "accounting/statement_digest.h"
#include "accounting/statement_layouts.h"
#include "accounting/statement_sheet.h"

namespace virmo::accounting {

vyp_vykazy::vyp_vykazy(runtime::Runtime& runtime)
    : typuct(runtime.variables.text("p_uct", "N")), runtime_(runtime) {}

bool vyp_vykazy::vyp_komplet(bool cilenvysl) {
    if (!runtime_.guarded([this] { vytvoruc(); })) {
        runtime_.dialogs.message("Pomocné údaje neboli správne vytvorené,výpočet sa neuskutoční...",
                                 host::box::error, "Výpočet výkazov");
        return false;
    }
    return runtime_.guarded([&] { compute(cilenvysl); });
}

void vyp_vykazy::compute(bool cilenvysl) {
    cpopis = "Vysledovka";
    vyp_vysled();
    nteplomer = cilenvysl ? 100 : 60;
    if (cilenvysl) return zaokruhlenie(true);

    cpopis = "Súvaha";
    vyp_suvahy();
    if (layout().letter == 'N') {
        nteplomer = 80;
        cpopis = "Cashflow";
        vyp_cashflow();
    }
    nteplomer = 100;
    cpopis = "OK";
    zaokruhlenie();
    fill_netto_columns();
}

void vyp_vykazy::vytvoruc(bool) {
    nteplomer = 10;
    const Date start = runtime_.variables.get("zac_ob").date();
    const Date end = runtime_.variables.get("kon_ob").date();
    nteplomer = 30;
    JournalDigest::write(runtime_.session(), start, end);
    nteplomer = 50;
}

// Looked up at each call by the beginning of `typuct`, so a padded "N  " still finds layout N.
const StatementLayout& vyp_vykazy::layout() const {
    for (const StatementLayout& layout : statement_layouts) {
        if (typuct.starts_with(layout.letter)) return layout;
    }
    fail(Errc::invalid_argument, "The statements have no layout \"{}\"", typuct);
}

db::Cursor& vyp_vykazy::open_statement(std::string_view table, std::string_view alias, db::Sharing sharing) {
    db::Session& session = runtime_.session();
    db::Cursor* open = session.find(alias);
    db::Cursor& cursor = open != nullptr ? *open : session.open(table, sharing, alias);
    // A cursor that was already open may carry the filter and order of its last user, which would
    // hide or reorder lines.
    cursor.set_buffering(db::Buffering::none);
    cursor.set_filter("");
    cursor.set_order("");
    return cursor;
}

std::vector<std::int64_t> vyp_vykazy::nahrria(std::string_view formula) {
    std::vector<std::int64_t> numbers;
    for (const std::string& item : text::list_items(formula))
        numbers.push_back(Decimal::leading(item).to_integer());
    return numbers;
}

vyp_vykazy::RowCondition vyp_vykazy::nahrada(std::string_view list, char kind) {
    std::vector<std::string> items = kind == 'U' ? text::list_items(list) : text::split(list, ",");
    if (!items.empty()) items.back() = text::trim(items.back());
    // What a stray comma leaves would name every account, or every line without a code.
    std::erase(items, "");
    // The caller must test for this empty function, as calling it would throw.
    if (items.empty()) return {};

    if (kind == 'U') {
        // The items are copied, because the condition outlives this call. The list "50,511" takes
        // account 501100 by its beginning 50.
        return [items](const db::Row& row) {
            const std::string account = row.text("ucet");
            return std::ranges::any_of(items,
                                       [&](const std::string& item) { return account.starts_with(item); });
        };
    }
    // Codes are compared whole: the item "A" does not take a line with the code "A1".
    return [items, code = kind == 'V' ? "ozn_1" : "ozn"](const db::Row& row) {
        return std::ranges::count(items, row.trimmed(code)) > 0;
    };
}

}  // namespace virmo::accounting
