#pragma once

#include "platform/base/observed.h"
#include "platform/runtime/runtime.h"

namespace virmo::accounting {

class Sheet;
struct StatementLayout;

/// Computes the financial statements of the working period from the general journal.
///
/// A statement is a table of the company with one row for each printed line. The rows hold the definitions;
/// this object fills their amounts in place and leaves the tables open for the reports, under the aliases
/// `vysled`, `rozvaha` and `cashflow`. An alias that is in use is taken as it is, so close them before
/// changing the layout. One run at a time for a company.
class vyp_vykazy : Pinned {
public:
    /// Takes its layout from the variable `p_uct`.
    explicit vyp_vykazy(runtime::Runtime& runtime);

    std::string typuct;                ///< the layout: "N", "P", "T" or "R"
    Decimal c_vysl;                    ///< the profit, as last evaluated: after a full run, in thousands
    Decimal c_nvysl;                   ///< its part in the second column of layouts T and R
    Observed<std::int64_t> nteplomer;  ///< progress in per cent
    Observed<std::string> cpopis;      ///< name of the current step

    /// The whole run, or with `cilenvysl` the income statement alone. False when it failed; the error has
    /// then gone to the runtime's handler.
    bool vyp_komplet(bool cilenvysl = false);

    // The steps of a run. Each needs what those before it made, and throws its errors. `cizaok` chooses the
    // columns in thousands.

    /// Sums the journal source `DENNIK` into the digest `pden`. The argument has no effect.
    void vytvoruc(bool = false);
    /// The income statement.
    void vyp_vysled();
    /// Its subtotals, formulas and result.
    void medz_vysled(bool cizaok = false);
    /// Its formula rows alone.
    void nmevysl(bool cizaok = false);
    /// The balance sheet, with `c_vysl` as its result.
    void vyp_suvahy();
    /// Its subtotals and totals.
    void medz_suvahy(bool cizaok = false);
    /// The cash flow of layout N.
    void vyp_cashflow();
    /// Copies the figures in thousands, and spreads what the rounded lines lack of their rounded total.
    void zaokruhlenie(bool cilenvysl = false);
    /// The same under its newer name.
    void zaokruhleur(bool cilenvysl = false) { zaokruhlenie(cilenvysl); }
    /// Spreads thousands over the lines of one side ("A" or "P") of the balance sheet, by their amounts in
    /// "ps+ps_kor", "ps", "ks_br" or "ks_kor".
    void prib_suvahy(std::string_view column, std::string_view side, std::int64_t thousands);
    /// Spreads thousands of profit over the lines of the income statement.
    void prib_vysled(std::int64_t thousands);

    // The lists in a line's definition.

    using RowCondition = std::function<bool(const db::Row&)>;

    /// The line numbers of a formula, negative for those that are subtracted.
    static std::vector<std::int64_t> nahrria(std::string_view formula);
    /// Which rows a comma list names: "U" those of the digest, by the beginning of their account; "V" those
    /// of the income statement and "S" those of the balance sheet, by their code. Empty for an empty list.
    static RowCondition nahrada(std::string_view list, char kind = 'U');

private:
    const StatementLayout& layout() const;
    Sheet income_statement();
    Sheet balance_sheet();
    db::Cursor& open_statement(std::string_view table, std::string_view alias,
                               db::Sharing sharing = db::Sharing::shared);

    void compute(bool cilenvysl);
    void round_income_statement();
    void round_balance_sheet();
    void fill_netto_columns();

    runtime::Runtime& runtime_;
};

}  // namespace virmo::accounting
