// The balance sheet.

#include <algorithm>

#include "accounting/statement_digest.h"
#include "accounting/statement_layouts.h"
#include "accounting/statement_sheet.h"
#include "accounting/vyp_vykazy.h"

namespace virmo::accounting {
namespace {

// Both sides have a line of this number, so a search for one must compare `aktiva` as well.
constexpr int control_line = 999;

/// A line of layout R that adds up two others.
struct SideTotal {
    int line;
    int first;
    int second;
};
constexpr SideTotal totals_of_r[] = {{72, 1, 37}, {127, 73, 102}};

/// Each list goes on from the one before it.
struct BalanceColumns {
    Columns of_liabilities;
    Columns of_side_totals;
    Columns all;
};

// The lists in thousands have no correction to the opening amounts, because `round_balance_sheet`
// rounds `ps` and `ps_kor` together into `ps_tis`.
BalanceColumns columns_of(bool in_thousands) {
    if (!in_thousands)
        return {{"ps", "ks_br"}, {"ps", "ks_br", "ks_kor"}, {"ps", "ks_br", "ks_kor", "ps_kor"}};
    const Columns all{"ps_tis", "ks_br_tis", "ks_kor_tis"};
    return {{"ps_tis", "ks_br_tis"}, all, all};
}

// Balances are debit minus credit, so the sign is turned for lines that are not assets: an opening
// debit of 200 and credit of 700 gives -500, shown as 500. Corrections keep their sign, so that
// adding them to the gross amount gives the netto one.
void fill_from_accounts(SheetLine& line, const JournalDigest& digest) {
    const bool is_asset = line.is("aktiva", "A");
    const AccountSums accounts = digest.of(line.stored().text("ucty"));
    const AccountSums corrections =
        is_asset && line.is_marked("ucty") ? digest.of(line.stored().text("korekcia")) : AccountSums();

    const int sign = is_asset ? 1 : -1;
    line["ps"] = accounts.opening.balance() * sign;
    line["ks_br"] = accounts.closing_balance() * sign;
    line["ps_kor"] = corrections.opening.balance();
    line["ks_kor"] = corrections.closing_balance();
    // Clears the thousands of an earlier run, which would no longer match the new amounts.
    line["ps_tis"] = line["ks_br_tis"] = line["ks_kor_tis"] = 0;
}

void sum_levels(Sheet& sheet, const Columns& columns) {
    sheet.sum_groups("ozn_3", columns);
    sheet.sum_groups("ozn_2", columns, [](const SheetLine& line) { return !line.is_marked("ozn_3"); });
    sheet.sum_groups("ozn_1", columns, [](const SheetLine& line) { return !line.is_marked("ozn_2"); });
}

// Adds up every other line of the side, subtotals included, so it has to follow `sum_levels`. The
// control line is left out of its own sum, which lets the step be repeated.
void fill_control_line(Sheet& sheet, std::string_view side, const Columns& columns) {
    const auto of_side = [side](bool control) {
        return [=](const SheetLine& line) {
            return line.is("aktiva", side) && (line.number() == control_line) == control;
        };
    };
    if (SheetLine* control = sheet.find(of_side(true))) {
        for (const std::string_view column : columns) (*control)[column] = sheet.sum(column, of_side(false));
    }
}

// A missing part counts as 0, and a missing total line is skipped.
void fill_side_total(Sheet& sheet, const SideTotal& total, const Columns& columns) {
    SheetLine* line = sheet.find(total.line);
    if (line == nullptr) return;
    for (const std::string_view column : columns) {
        (*line)[column] =
            Sheet::amount(sheet.find(total.first), column) + Sheet::amount(sheet.find(total.second), column);
    }
}

void put_in_printing_order(db::Cursor& table) {
    if (std::ranges::count(table.tags(), "PORADIE", &db::Tag::name) == 0)
        table.add_tag({"poradie", "poradie"});
    table.set_order("poradie");
}

}  // namespace

// The order set here matters beyond printing: `sum_groups` finds the line of a group by its place
// above the group.
Sheet vyp_vykazy::balance_sheet() {
    const bool has_own_order = layout().letter == 'R';
    db::Cursor& table = open_statement(layout().balance_table, "rozvaha",
                                       has_own_order ? db::Sharing::exclusive : db::Sharing::shared);
    if (has_own_order) put_in_printing_order(table);
    return Sheet(table);
}

// Takes the result of the period from `c_vysl`, so the income statement has to be computed first.
void vyp_vykazy::vyp_suvahy() {
    const JournalDigest digest(runtime_.session());
    Sheet sheet = balance_sheet();
    for (SheetLine& line : sheet) fill_from_accounts(line, digest);
    // Set before the subtotals are made, so that the result is counted in them.
    if (SheetLine* result = sheet.find(layout().balance_result)) (*result)["ks_br"] = c_vysl;
    // `medz_suvahy` reads the table anew and would miss amounts that are not stored yet.
    sheet.store();
    medz_suvahy(false);
}

void vyp_vykazy::medz_suvahy(bool cizaok) {
    runtime_.variables.set("p_uct", typuct);
    const BalanceColumns columns = columns_of(cizaok);
    Sheet sheet = balance_sheet();

    sum_levels(sheet, columns.all);
    if (layout().letter == 'R') {
        for (const SideTotal& total : totals_of_r) fill_side_total(sheet, total, columns.of_side_totals);
    } else {
        fill_control_line(sheet, "A", columns.all);
        fill_control_line(sheet, "P", columns.of_liabilities);
    }
    sheet.store();
}

// Overwrites the gross opening amount, so it may run once after each `vyp_suvahy`. The rounding
// and the cash flow add `ps_kor` to `ps` themselves and have to come before it.
void vyp_vykazy::fill_netto_columns() {
    // In record order, in which the reports expect the table.
    Sheet sheet(open_statement(layout().balance_table, "rozvaha"));
    for (SheetLine& line : sheet) {
        line["ps"] += line["ps_kor"];
        line["ks"] = line["ks_br"] + line["ks_kor"];
        line["ks_tis"] = line["ks_br_tis"] + line["ks_kor_tis"];
    }
    sheet.store();
}

}  // namespace virmo::accounting
