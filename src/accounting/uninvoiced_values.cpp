// What a partner, or all who share its invoicing place, has received, delivered or ordered without an
// invoice.

#include <algorithm>

#include "accounting/data.h"
#include "accounting/document_tables.h"
#include "frame/startapp.h"
#include "platform/odbc/quoting.h"

namespace virmo::accounting {
namespace {

/// Whose documents a value covers.
enum class Scope {
    headed_group,  ///< the partner and those who are invoiced through it
    named_group,   ///< the partner's invoicing place and those who are invoiced through that
    // No one is invoiced through the partner, and it names no place of its own.
    alone,
};

/// The documents that count, and the column that holds their value.
struct Documents {
    std::string table;
    std::string database;  ///< the one that must be current for a local company, if any
    std::string value;
    /// What their fields equal.
    std::function<db::Values(Scope, bool on_server)> conditions;
};

// Works out one value for one partner. `find_group` has to run first, since it sets `head_` and
// `members_`, from which the list and both ways of summing are made. The server's sum is given the
// head and finds the group by itself; local tables are searched for each member in turn.
class GroupValue {
public:
    GroupValue(runtime::Runtime& runtime, const Documents& documents)
        : runtime_(runtime), documents_(documents), on_server_(frame::oapp_or_defaults(runtime).lsql) {}

    Decimal of(const std::string& partner, const std::string& place) {
        const db::AreaGuard area(runtime_.session());
        if (!on_server_ && !documents_.database.empty())
            runtime_.session().open_container(documents_.database);

        const Scope scope = find_group(partner, place);
        if (scope != Scope::alone) list_group();
        const db::Values conditions = documents_.conditions(scope, on_server_);
        return on_server_ ? sum_on_server(conditions, scope) : sum_locally(conditions);
    }

private:
    // Being a head comes before having a place. If B and C name A, then A gives `headed_group`
    // with A, B and C, even when A has a place P. If nobody names A, its place P gives
    // `named_group` with P and those who name P.
    Scope find_group(const std::string& partner, const std::string& place) {
        members_ = invoiced_through(partner);
        const Scope scope = !members_.empty() ? Scope::headed_group
                            : !place.empty()  ? Scope::named_group
                                              : Scope::alone;
        if (scope == Scope::named_group) members_ = invoiced_through(place);
        head_ = scope == Scope::named_group ? place : partner;
        // Nothing requires a head to name itself as its place, so it is added here; the set keeps
        // it single if it does.
        members_.insert(head_);
        return scope;
    }

    std::set<std::string> invoiced_through(const std::string& place) const {
        // The blank place is that of everyone who has none.
        if (place.empty()) return {};

        const std::vector<db::Row> rows =
            on_server_
                ? query_server(runtime_, "SELECT partner FROM partner WHERE famiesto = ?", {place})->collect()
                : open_fresh(runtime_, "partner").collect(stored_with("famiesto", place));
        std::set<std::string> codes;
        // Trimmed like the codes that `value_of` passes in, so that the head and the same code
        // read from a table are one entry.
        for (const db::Row& row : rows) codes.insert(text::trim_right(row.text("partner")));
        return codes;
    }

    void list_group() const {
        int width = 1;
        for (const std::string& code : members_)
            width = std::max(width, static_cast<int>(text::length(code)));
        db::Cursor& list =
            runtime_.session().create_cursor("_famiesto", {{.name = "partner", .width = width}});
        for (const std::string& code : members_) list.append({{"partner", code}});
    }

    static db::Where stored_with(std::string field, const std::string& code) {
        return db::where(std::move(field), code) && db::whole_table() && db::without_deleted();
    }

    // One search for each code. As the codes are a set, none is searched twice and no document is
    // added twice.
    Decimal sum_locally(const db::Values& conditions) const {
        const db::Cursor& table = open_fresh(runtime_, documents_.table);
        // As a test, so that the search goes by the partner's tag and not by that of a field that is mostly
        // blank.
        const db::Where counts = db::where([&](const db::Row& row) {
            return std::ranges::all_of(conditions, [&](const db::Values::Entry& condition) {
                const Value value = row.value(condition.name);
                // A null field meets a condition whose value is empty, so a document with null in
                // `faktura` counts as uninvoiced.
                return value.is_null() ? condition.value.is_empty() : compare(value, condition.value) == 0;
            });
        });
        Decimal total;
        for (const std::string& code : members_)
            total += table.sum(documents_.value, stored_with("partner", code) && counts);
        return total;
    }

    Decimal sum_on_server(const db::Values& conditions, Scope scope) const {
        // For a group with head A, the receipts give `(partner = ? OR partner IN (...)) AND pr_vyd
        // = ?` and so on, with the parameters A, A, "P". They must be added in the order of the
        // question marks.
        std::string select =
            fmt::format("SELECT {} FROM {} WHERE (partner = ?", odbc::identifier(documents_.value),
                        odbc::identifier(documents_.table));
        std::vector<Value> parameters{head_};
        if (scope != Scope::alone) {
            select += " OR partner IN (SELECT partner FROM partner WHERE famiesto = ?)";
            parameters.emplace_back(head_);
        }
        // AND binds tighter than OR, so without the brackets the head's documents would count
        // whatever their other fields hold.
        select += ')';
        for (const auto& [field, value] : conditions) {
            select += fmt::format(" AND {} = ?", odbc::identifier(field));
            parameters.push_back(value);
        }
        return query_server(runtime_, select, parameters)->sum(documents_.value);
    }

    runtime::Runtime& runtime_;
    const Documents& documents_;
    bool on_server_;
    std::string head_;
    /// With the head.
    std::set<std::string> members_;
};

// Empty when the work failed, which keeps a failure apart from a value of zero.
std::optional<Decimal> value_of(runtime::Runtime& runtime, const Documents& documents,
                                std::string_view partner, std::string_view place) {
    std::optional<Decimal> value;
    runtime.guarded([&] {
        value = GroupValue(runtime, documents).of(text::trim_right(partner), text::trim_right(place));
    });
    return value;
}

db::Values uninvoiced_issues(Scope, bool) {
    return {{"druh_poh", "01"}, {"pr_vyd", "V"}, {"faktura", ""}};
}

// A blank `inykluc` is the sign of a missing invoice, except for a partner alone in local tables,
// where it is a blank `faktura`. A headed group does not look at `archiv`; the other scopes want
// it blank too.
db::Values uninvoiced_receipts(Scope scope, bool on_server) {
    db::Values conditions{{"pr_vyd", "P"}};
    conditions.set(scope == Scope::alone && !on_server ? "faktura" : "inykluc", "");
    if (scope != Scope::headed_group) conditions.set("archiv", "");
    return conditions;
}

db::Values unrealised_orders(Scope, bool) {
    return {{"real_ok", false}};
}

}  // namespace

std::optional<Decimal> data::vypnfdod(std::string_view partner, std::string_view famiesto) {
    return value_of(runtime_, {"skl_dokl", "", "pr_cenadph", uninvoiced_issues}, partner, famiesto);
}

std::optional<Decimal> data::vypnfpri(std::string_view partner, std::string_view famiesto) {
    std::optional<Decimal> value =
        value_of(runtime_, {"skl_dokl", "", "nak_cena", uninvoiced_receipts}, partner, famiesto);
    // Adds the tax at the rate in `dph2`: at 20, a sum of 100 becomes 100 * (1 + 0.20) = 120. A
    // failed sum stays empty.
    if (value) *value *= 1 + runtime_.variables.number("dph2") * 0.01_d;
    return value;
}

std::optional<Decimal> data::vypnrobj(std::string_view partner, std::string_view famiesto) {
    return value_of(runtime_, {"o_zozprijsum", "objed", "cenacel", unrealised_orders}, partner, famiesto);
}

}  // namespace virmo::accounting
