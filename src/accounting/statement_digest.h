#pragma once

#include "platform/db/session.h"

namespace virmo::accounting {

struct Sides {
    Decimal debit;
    Decimal credit;

    /// Debit minus credit.
    Decimal balance() const { return debit - credit; }

    Sides& operator+=(const Sides& other) {
        debit += other.debit;
        credit += other.credit;
        return *this;
    }
};

/// What the journal holds for some accounts.
struct AccountSums {
    Sides opening;
    Sides turnover;
    /// The ordinary entries before the working period, which are in both of the above.
    Sides earlier;

    Decimal closing_balance() const { return opening.balance() + turnover.balance() - earlier.balance(); }

    AccountSums& operator+=(const AccountSums& other);
};

/// The digest `pden`, read by account. Its table has a turnover row and an opening row (`zakltyp` "P") for
/// each account and cost centre that has such entries.
class JournalDigest {
public:
    static constexpr std::string_view alias = "pden";

    /// Builds the table in the current directory, in place of an older one, and opens it.
    static void write(db::Session& session, Date period_start, Date period_end);

    /// From the open table.
    explicit JournalDigest(const db::Session& session);

    /// Over the accounts that begin with an item of the comma list.
    AccountSums of(std::string_view list) const;

private:
    struct Account {
        db::Row row;  ///< any of its rows
        AccountSums sums;
    };

    std::map<std::string, Account> accounts_;
};

}  // namespace virmo::accounting
