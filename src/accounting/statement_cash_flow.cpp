// The cash-flow statement. `cashflow.table` explains the sources of its lines.

#include "accounting/statement_digest.h"
#include "accounting/statement_sheet.h"
#include "accounting/vyp_vykazy.h"

namespace virmo::accounting {
namespace {

/// What the lines are computed from. The balance sheet is not netto yet.
struct Sources {
    JournalDigest digest;
    Sheet income;
    Sheet balance;

    Decimal amount(const std::string& source, const std::string& list) {
        if (source.starts_with('U')) return of_accounts(source, list);
        if (source.starts_with('V')) return of_income(list);
        if (source.starts_with('S')) return of_balance(source, list);
        return 0;
    }

    Decimal of_accounts(const std::string& source, const std::string& list) const {
        const Sides turnover = digest.of(list).turnover;
        if (source.starts_with("UM")) return turnover.debit;
        if (source.starts_with("UD")) return turnover.credit;
        return turnover.balance();
    }

    Decimal of_income(const std::string& list) {
        const auto is_listed = vyp_vykazy::nahrada(list, 'V');
        return income.sum("ks", [&](const SheetLine& line) { return is_listed && is_listed(line.stored()); });
    }

    Decimal of_balance(const std::string& source, const std::string& list) {
        const auto is_listed = vyp_vykazy::nahrada(list, 'S');
        const auto counts = [&](const SheetLine& line) {
            return is_listed && is_listed(line.stored()) && line.is("aktiva", source.substr(1, 1));
        };
        const Decimal opening = balance.sum("ps", counts) + balance.sum("ps_kor", counts);
        const Decimal closing = balance.sum("ks_br", counts) + balance.sum("ks_kor", counts);
        if (source.ends_with('p')) return opening;
        if (source.ends_with('k')) return closing;
        return closing - opening;
    }
};

Decimal amount(SheetLine* line) {
    return Sheet::amount(line, "ks");
}

SheetLine* first_of(Sheet& sheet, std::string_view section) {
    return sheet.find([&](const SheetLine& line) { return line.begins("ozn_1", section); });
}

SheetLine* total_of(Sheet& sheet, std::string_view section) {
    return sheet.find(
        [&](const SheetLine& line) { return line.begins("ozn_1", section) && !line.is_marked("ozn_2"); });
}

/// What item B.2.1 shows as an investment is no operating flow of item A.2.1.
void move_to_investments(Sheet& sheet) {
    const auto item = [&](std::string_view section) {
        return sheet.find([&](const SheetLine& line) {
            return line.begins("ozn_1", section) && line.begins("ozn_2", "2") && line.begins("ozn_3", "1");
        });
    };
    if (SheetLine* operating = item("A")) (*operating)["ks"] -= amount(item("B"));
}

/// The result of the period, section Z, belongs to the operating flows without being a group of them.
void sum_sections(Sheet& sheet) {
    sheet.sum_groups("ozn_3", {"ks"});
    sheet.sum_groups("ozn_2", {"ks"}, [](const SheetLine& line) {
        return !line.is_marked("ozn_3") && !line.begins("ozn_1", "Z");
    });
    if (SheetLine* operating = total_of(sheet, "A")) (*operating)["ks"] += amount(first_of(sheet, "Z"));
}

/// Above the closing cash, section R, stands what the opening cash and the flows leave unexplained. The first
/// two rows are the opening cash and the operating flows.
void fill_remainder(Sheet& sheet) {
    SheetLine* closing = first_of(sheet, "R");
    if (closing == nullptr) return;
    SheetLine* first = &*sheet.begin();
    if (closing == first) return;

    closing[-1]["ks"] = amount(closing) - amount(first) - amount(first + 1) - amount(total_of(sheet, "B")) -
                        amount(total_of(sheet, "C"));
}

}  // namespace

void vyp_vykazy::vyp_cashflow() {
    Sources sources{JournalDigest(runtime_.session()), income_statement(), balance_sheet()};
    Sheet sheet(open_statement("cashflow", "cashflow"));
    for (SheetLine& line : sheet) {
        const std::string source = line.stored().trimmed("odkial");
        line["ks"] = sources.amount(source, line.stored().text("ucty")) * (source.ends_with('-') ? -1 : 1);
    }
    move_to_investments(sheet);
    sum_sections(sheet);
    fill_remainder(sheet);
    sheet.store();
}

}  // namespace virmo::accounting
