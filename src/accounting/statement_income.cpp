// The income statement.

#include "accounting/statement_digest.h"
#include "accounting/statement_layouts.h"
#include "accounting/statement_sheet.h"
#include "accounting/vyp_vykazy.h"

namespace virmo::accounting {
namespace {

// Used to leave the control line out of its own sum; the line itself is reached as the last row of
// the sheet.
constexpr int staged_control_line = 99;
constexpr int control_line_of_t = 994;

// Staged layouts work on a single column, so `columns[1]` exists only for layouts T and R.
Columns columns_of(const StatementLayout& layout, bool in_thousands) {
    Columns columns = in_thousands ? Columns{"ks_tis", "ks_nd_tis"} : Columns{"ks", "ks_ndan"};
    if (layout.is_staged()) columns.pop_back();
    return columns;
}

// Costs are debit minus credit, all other lines the reverse: a debit of 100 and a credit of 900 on
// a revenue line gives 800.
Decimal turnover_of(const SheetLine& line, std::string_view list_field, const JournalDigest& digest) {
    const Decimal cost = digest.of(line.stored().text(list_field)).turnover.balance();
    return line.is("nakl", "N") ? cost : -cost;
}

Decimal sum_of_other_lines(Sheet& sheet, std::string_view column, int control_line) {
    return sheet.sum(column, [control_line](const SheetLine& line) { return line.number() != control_line; });
}

Decimal profit_of(Sheet& sheet, std::string_view column, const StatementLayout::Activity& activity) {
    const auto sum = [&](std::string_view kind) {
        return sheet.sum(column, [&](const SheetLine& line) {
            return line.number() >= activity.first && line.number() <= activity.last && line.is("nakl", kind);
        });
    };
    return sum("V") - sum("N");
}

/// Layouts N and P. Gives the result of the period.
Decimal total_in_stages(Sheet& sheet, std::string_view column, const StatementLayout::Stages& stages) {
    // Rows under a line are found by position, not by number, so this depends on the row order of
    // the table. A missing row throws before anything is stored.
    const auto line = [&](int number, std::size_t rows_under = 0) -> Decimal& {
        return sheet.at(number, rows_under)[column];
    };

    const Decimal margin = line(3) = line(1) - line(2);
    const Decimal added_value = line(11) = margin + line(4) - line(8);
    const Decimal operating = added_value + profit_of(sheet, column, stages.operating);
    line(stages.operating.result) = operating;
    const Decimal financial = profit_of(sheet, column, stages.financial);
    line(stages.financial.result) = financial;

    const Decimal tax = line(stages.financial.result, 1);
    if (stages.tax_total != 0) line(stages.tax_total) = tax;
    const Decimal ordinary = line(stages.ordinary_result) = operating + financial - tax;

    // Under the ordinary result stand the extraordinary revenues, costs and tax.
    const Decimal extraordinary =
        line(stages.ordinary_result, 1) - line(stages.ordinary_result, 2) - line(stages.ordinary_result, 3);
    line(stages.extraordinary_result) = extraordinary;
    const Decimal partners_share = line(stages.extraordinary_result, 1);
    // Two rows under the extraordinary result stands the result of the period, with the partners'
    // share between them. It is written before the control sum below, which includes it.
    const Decimal result = line(stages.extraordinary_result, 2) = ordinary + extraordinary - partners_share;

    (*std::prev(sheet.end()))[column] = sum_of_other_lines(sheet, column, staged_control_line);
    return result;
}

void evaluate_formulas(Sheet& sheet, const Columns& columns) {
    for (SheetLine& line : sheet) {
        if (!line.is_marked("riadky")) continue;
        for (const std::string_view column : columns) {
            Decimal total;
            for (const std::int64_t term : vyp_vykazy::nahrria(line.stored().text("riadky"))) {
                const Decimal amount = Sheet::amount(sheet.find(std::abs(term)), column);
                total += term < 0 ? -amount : amount;
            }
            line[column] = total;
        }
    }
}

/// Layouts T and R. Gives the result of the period.
Decimal total_at_once(Sheet& sheet, std::string_view column, const StatementLayout& layout) {
    // Layout R picks its lines by the sign in `vys`. Layout T goes by kind and passes over lines
    // marked in `ozn_2`, whose amounts `sum_groups` has already put into the line above; they
    // would count twice.
    const auto sum = [&](std::string_view kind, std::string_view sign) {
        return sheet.sum(column, [&](const SheetLine& line) {
            return layout.letter == 'R' ? line.is("vys", sign)
                                        : line.is("nakl", kind) && !line.is_marked("ozn_2");
        });
    };
    const Decimal result = sum("V", "+") - sum("N", "-");
    if (SheetLine* line = sheet.find(layout.income_result)) (*line)[column] = result;

    // Comes after the result line is filled, so that the control sum contains the new result.
    if (SheetLine* control = layout.letter == 'T' ? sheet.find(control_line_of_t) : nullptr)
        (*control)[column] = sum_of_other_lines(sheet, column, control_line_of_t);
    return result;
}

}  // namespace

Sheet vyp_vykazy::income_statement() {
    return Sheet(open_statement(layout().income_table, "vysled"));
}

void vyp_vykazy::vyp_vysled() {
    runtime_.variables.set("p_uct", typuct);
    const JournalDigest digest(runtime_.session());
    Sheet sheet = income_statement();
    for (SheetLine& line : sheet) {
        line["ks"] = turnover_of(line, "ucty", digest);
        line["ks_tis"] = 0;
        // Only layout T takes a second column from the accounts.
        if (layout().letter != 'T') continue;
        line["ks_ndan"] = turnover_of(line, "ucty_ndan", digest);
        line["ks_nd_tis"] = 0;
    }
    // Stored first because `medz_vysled` loads the sheet from the table again.
    sheet.store();
    medz_vysled(false);
}

// Leaves the result in `c_vysl` in the unit of the chosen columns. `vyp_suvahy` puts that value
// among the full amounts, so it needs the one from a call with false.
void vyp_vykazy::medz_vysled(bool cizaok) {
    const StatementLayout& layout = this->layout();
    const Columns columns = columns_of(layout, cizaok);
    Sheet sheet = income_statement();

    // Layout R gets its subtotals from formulas alone. Elsewhere the groups must be summed before
    // the totals that draw on them.
    if (layout.letter != 'R') sheet.sum_groups("ozn_2", columns);
    if (layout.is_staged()) {
        c_vysl = total_in_stages(sheet, columns[0], layout.stages);
    } else {
        evaluate_formulas(sheet, columns);
        c_vysl = total_at_once(sheet, columns[0], layout);
        c_nvysl = total_at_once(sheet, columns[1], layout);
        // In layout T the result of the period is that of both columns together.
        if (layout.letter == 'T') c_vysl += c_nvysl;
    }
    sheet.store();
}

// Recomputes just the formula lines; `c_vysl` and `c_nvysl` stay as they were.
void vyp_vykazy::nmevysl(bool cizaok) {
    Sheet sheet = income_statement();
    evaluate_formulas(sheet, columns_of(layout(), cizaok));
    sheet.store();
}

}  // namespace virmo::accounting
