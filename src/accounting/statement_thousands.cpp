// The statements in thousands. Rounded lines seldom add up to their rounded total, so the difference is
// spread, a thousand to a line, over the lines that were nearest to being rounded the other way.

#include <algorithm>

#include "accounting/statement_layouts.h"
#include "accounting/statement_sheet.h"
#include "accounting/vyp_vykazy.h"

namespace virmo::accounting {
namespace {

constexpr std::string_view netto_opening = "ps+ps_kor";

std::int64_t rounded(const Decimal& amount) {
    return amount.divided_by(1000, 0).to_integer();
}

/// For the result of the period, which is never shown larger than it is.
std::int64_t truncated(const Decimal& amount) {
    return amount.divided_by(1000, 0, Rounding::toward_zero).to_integer();
}

bool is_result(const SheetLine& line) {
    return line.begins("ozn_1", "***");
}

Decimal exact_amount(SheetLine& line, std::string_view column) {
    return column == netto_opening ? line["ps"] + line["ps_kor"] : line[column];
}

std::string thousands_of(std::string_view column) {
    return fmt::format("{}_tis", column == netto_opening ? "ps" : column);
}

/// How far the last three whole digits and the decimals lie from 500. The sign counts where it stands among
/// them, which puts small negative amounts last.
Decimal distance_from_half(const Decimal& amount) {
    return (Decimal(500) - Decimal::leading(text::right(amount.rounded(2).to_string(), 6))).abs();
}

/// The lines that take a thousand each; fewer when there are not so many. Of equals, the upper ones.
std::vector<SheetLine*> takers(Sheet& sheet, std::string_view column, std::int64_t thousands,
                               const Sheet::Test& may_take = {}) {
    std::vector<SheetLine*> lines;
    for (SheetLine& line : sheet) {
        const bool has_own_amount = !line.stored().flag("mv") && !exact_amount(line, column).is_zero();
        if (has_own_amount && (!may_take || may_take(line))) lines.push_back(&line);
    }
    std::ranges::stable_sort(
        lines, {}, [&](SheetLine* line) { return distance_from_half(exact_amount(*line, column)); });
    lines.resize(std::min<std::size_t>(lines.size(), std::abs(thousands)));
    return lines;
}

}  // namespace

void vyp_vykazy::zaokruhlenie(bool cilenvysl) {
    const host::Notice notice(runtime_.dialogs, "Zaokrúhlenie na tis. Sk...");
    round_income_statement();
    if (!cilenvysl) round_balance_sheet();
}

void vyp_vykazy::round_income_statement() {
    Sheet sheet = income_statement();
    for (SheetLine& line : sheet) {
        line["ks_tis"] = is_result(line) ? truncated(line["ks"]) : rounded(line["ks"]);
        if (!layout().is_staged()) line["ks_nd_tis"] = rounded(line["ks_ndan"]);
    }
    sheet.store();
    medz_vysled(true);
    if (layout().letter == 'T') return;

    Sheet totalled = income_statement();
    SheetLine* result = totalled.find(is_result);
    const std::int64_t lacking = result ? truncated((*result)["ks"]) - (*result)["ks_tis"].to_integer() : 0;
    if (lacking == 0) return;
    prib_vysled(lacking);
    medz_vysled(true);
}

void vyp_vykazy::round_balance_sheet() {
    Sheet sheet = balance_sheet();
    for (SheetLine& line : sheet) {
        line["ps_tis"] = rounded(exact_amount(line, netto_opening));
        line["ks_br_tis"] = line.is("ozn", "A.V") ? truncated(line["ks_br"]) : rounded(line["ks_br"]);
        line["ks_kor_tis"] = rounded(line["ks_kor"]);
    }
    sheet.store();
    medz_suvahy(true);

    const auto even_out = [this](int total_line, std::string_view side, const Columns& columns) {
        Sheet totalled = balance_sheet();
        SheetLine* total = totalled.find(total_line);
        if (total == nullptr) return;
        for (const std::string_view column : columns) {
            const std::int64_t shown = (*total)[thousands_of(column)].to_integer();
            prib_suvahy(column, side, rounded(exact_amount(*total, column)) - shown);
        }
    };
    even_out(layout().assets_total, "A", {netto_opening, "ks_br", "ks_kor"});
    even_out(layout().liabilities_total, "P", {"ps", "ks_br"});
    medz_suvahy(true);
}

void vyp_vykazy::prib_suvahy(std::string_view column, std::string_view side, std::int64_t thousands) {
    Sheet sheet = balance_sheet();
    const auto is_of_side = [side](const SheetLine& line) { return line.is("aktiva", side); };
    for (SheetLine* line : takers(sheet, column, thousands, is_of_side))
        (*line)[thousands_of(column)] += thousands > 0 ? 1 : -1;
    sheet.store();
}

void vyp_vykazy::prib_vysled(std::int64_t thousands) {
    Sheet sheet = income_statement();
    for (SheetLine* line : takers(sheet, "ks", thousands))
        (*line)["ks_tis"] += (thousands > 0) != line->is("nakl", "N") ? 1 : -1;
    sheet.store();
}

}  // namespace virmo::accounting
