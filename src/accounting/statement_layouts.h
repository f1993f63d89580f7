#pragma once

#include <array>
#include <string_view>

namespace virmo::accounting {

/// The tables of a layout, and the lines that the computation knows by their numbers.
struct StatementLayout {
    /// A result line, and the lines whose revenues and costs go into it.
    struct Activity {
        int first = 0;
        int last = 0;
        int result = 0;
    };

    /// An income statement that comes to its result in stages.
    struct Stages {
        Activity operating;
        Activity financial;
        int tax_total = 0;  ///< repeats the tax on the ordinary activity; 0 for none
        int ordinary_result = 0;
        int extraordinary_result = 0;
    };

    char letter;
    std::string_view balance_table;
    std::string_view income_table;
    int balance_result;
    int assets_total;  ///< the lines that the thousands of each side are evened out against
    int liabilities_total;
    Stages stages;          ///< layouts N and P
    int income_result = 0;  ///< layouts T and R

    bool is_staged() const { return income_result == 0; }
};

inline constexpr std::array<StatementLayout, 4> statement_layouts{{
    {'N', "n_rozv", "n_vysled", 78, 1, 61, {{12, 28, 29}, {30, 46, 47}, 51, 52, 58}},
    {'P', "p_rozv", "p_vysled", 71, 1, 54, {{12, 21, 23}, {24, 31, 32}, 0, 37, 43}},
    {'T', "t_rozv", "t_vysled", 67, 1, 54, {}, 135},
    // Lines 1 and 54 of layout R are parts of its assets: the totals of its sides are lines 72 and 127.
    {'R', "r_rozv", "r_vysled", 96, 72, 127, {}, 45},
}};

}  // namespace virmo::accounting
