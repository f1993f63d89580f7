/*
 * Condenses the journal into a small table and answers from it what a list of accounts holds.
 * `write` sorts the entries by account and cost centre in one pass, then stores turnover and
 * opening as separate rows. The constructor reads those rows back and merges the cost centres of
 * an account, and `of` adds up the accounts that a list selects. `write` has to run first, because
 * the constructor relies on the table being open under its alias. Entries that count both as
 * opening and as turnover are also kept apart as `earlier`, so that a closing balance can take
 * them off once.
 */
#include "accounting/statement_digest.h"

#include <algorithm>
#include <unordered_map>

#include "accounting/vyp_vykazy.h"
#include "platform/db/select.h"
#include "suite/definition.h"

namespace virmo::accounting {
namespace {

/// The entries of one account and cost centre.
struct Group {
    std::string ucet;
    std::string stredisko;
    AccountSums sums;
    /// Empty when it has no turnover.
    std::string turnover_type;
    // Kept apart from the sums, since opening entries may cancel out to zero and still need their
    // row.
    bool has_opening = false;
};

// The view points into the value, so it must be copied to outlast the line being read; `group_of`
// does that for a new group.
std::string_view text_of(const Value& value) {
    return value.is_null() ? std::string_view() : text::trim_right_view(value.text());
}

Decimal amount_of(const Value& value) {
    return value.is_null() ? 0 : value.number();
}

/// Sorts the lines of the journal into groups, in one pass.
class Summing {
public:
    Summing(db::Session& session, Date period_start, Date period_end)
        : period_start_(period_start), period_end_(period_end) {
        // In force while the journal is read, which happens entirely within this constructor.
        const Override without_deleted(session.hide_deleted, true);
        db::read_columns(session, "dennik", {"ucet", "stredisko", "zakltyp", "datum", "ma_dat", "dal"},
                         [this](std::span<const Value> line) {
                             add(group_of(text_of(line[0]), text_of(line[1])), text_of(line[2]),
                                 line[3].is_null() ? Date() : line[3].date(),
                                 {amount_of(line[4]), amount_of(line[5])});
                         });
    }

    /// By account and cost centre.
    std::vector<Group> groups() const {
        std::vector<Group> sorted;
        sorted.reserve(groups_.size());
        for (const auto& [key, group] : groups_) sorted.push_back(group);
        // The hash map has no dependable order; sorting gives the table the same row order for the
        // same journal.
        std::ranges::sort(sorted, {},
                          [](const Group& group) { return std::tie(group.ucet, group.stredisko); });
        return sorted;
    }

private:
    Group& group_of(std::string_view ucet, std::string_view stredisko) {
        // The zero character keeps codes apart that would run together: account "12" with centre
        // "3" is not account "1" with centre "23". The buffer is a member so that it can be reused
        // for each journal line.
        key_.assign(ucet).append(1, '\0').append(stredisko);
        const auto [entry, is_new] = groups_.try_emplace(key_);
        if (is_new) entry->second = {.ucet = std::string(ucet), .stredisko = std::string(stredisko)};
        return entry->second;
    }

    // An entry of type "P" is opening only, whatever its date. One of type "Z" counts as opening
    // when it is dated before the period and otherwise not at all. Ordinary entries count as
    // turnover up to the end of the period, and those before its start as opening too. With 100
    // before the period and 40 in it, the opening is 100, the turnover 140 and `earlier` 100, so
    // the closing balance is 140.
    void add(Group& group, std::string_view type, Date date, const Sides& amounts) const {
        const bool opens = type == "P" || date < period_start_;
        const bool turns_over = type != "P" && type != "Z" && date <= period_end_;
        if (opens) {
            group.sums.opening += amounts;
            group.has_opening = true;
        }
        if (turns_over) {
            group.sums.turnover += amounts;
            // The first turnover entry decides the type of the row. A blank type is padded to one
            // space, since an empty one would mean that the group has no turnover.
            if (group.turnover_type.empty()) group.turnover_type = text::pad_right(type, 1);
        }
        if (opens && turns_over) group.sums.earlier += amounts;
    }

    Date period_start_;
    Date period_end_;
    std::unordered_map<std::string, Group> groups_;
    std::string key_;
};

/// With room for the codes of a company that has widened them.
db::Fields fields_for(const std::vector<Group>& groups) {
    // Widths start from the definition and only grow, so a short code never narrows a field.
    db::Fields fields = suite::definition(JournalDigest::alias).fields;
    const auto make_room = [&fields](std::string_view name, std::string_view code) {
        int& width = std::ranges::find(fields, name, &db::Field::name)->width;
        width = std::max(width, static_cast<int>(text::length(code)));
    };
    for (const Group& group : groups) {
        make_room("ucet", group.ucet);
        make_room("stredisko", group.stredisko);
    }
    return fields;
}

// Opening rows leave `earlier` at zero. The constructor adds it up from both kinds of row, so a
// second copy would be taken off twice.
void append_row(db::Cursor& rows, const Group& group, std::string_view type, const Sides& amounts,
                const Sides& earlier = {}) {
    rows.append({{"ucet", group.ucet},
                 {"zakltyp", type},
                 {"stredisko", group.stredisko},
                 {"ma_dat", amounts.debit},
                 {"dal", amounts.credit},
                 {"pred_md", earlier.debit},
                 {"pred_dal", earlier.credit}});
}

}  // namespace

AccountSums& AccountSums::operator+=(const AccountSums& other) {
    opening += other.opening;
    turnover += other.turnover;
    earlier += other.earlier;
    return *this;
}

void JournalDigest::write(db::Session& session, Date period_start, Date period_end) {
    // The old table is released before its replacement is written under the same name.
    session.close(alias);
    const std::vector<Group> groups = Summing(session, period_start, period_end).groups();

    const std::unique_ptr<db::Cursor> rows = session.make_cursor(fields_for(groups));
    for (const Group& group : groups) {
        if (group.turnover_type.empty()) continue;
        append_row(*rows, group, group.turnover_type, group.sums.turnover, group.sums.earlier);
    }
    for (const Group& group : groups) {
        if (group.has_opening) append_row(*rows, group, "P", group.sums.opening);
    }
    rows->copy_to(alias);
    session.open(alias);
}

JournalDigest::JournalDigest(const db::Session& session) {
    for (const db::Row& row : session[alias].collect(db::whole_table())) {
        // The first row of an account is kept for testing it against lists; later rows only add to
        // the sums.
        AccountSums& sums = accounts_.try_emplace(row.text("ucet"), Account{row}).first->second.sums;
        Sides& kind = row.text("zakltyp") == "P" ? sums.opening : sums.turnover;
        kind += {row.number("ma_dat"), row.number("dal")};
        sums.earlier += {row.number("pred_md"), row.number("pred_dal")};
    }
}

// An account is counted once even if several items of the list fit it. When `nahrada` gives no
// condition, the sums stay zero.
AccountSums JournalDigest::of(std::string_view list) const {
    AccountSums total;
    if (const vyp_vykazy::RowCondition is_listed = vyp_vykazy::nahrada(list)) {
        for (const auto& [number, account] : accounts_) {
            if (is_listed(account.row)) total += account.sums;
        }
    }
    return total;
}

}  // namespace virmo::accounting
