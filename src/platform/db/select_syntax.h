#pragma once

#include <optional>

#include "platform/expr/syntax.h"

namespace virmo::db::sql {

using expr::Syntax;

struct Item {
    Syntax expression;
    std::string name;  ///< as AS gives it
    /// Set for all fields of a source in place of an expression; empty for those of every source.
    std::optional<std::string> all_of;
};

enum class Joining { inner, left, right, full };

struct From {
    std::string name;
    std::string alias;
    Joining joining = Joining::inner;  ///< with all the sources before it
    std::optional<Syntax> on;

    // Whose rows appear even when they find no partner.
    bool keeps_earlier_rows() const { return joining == Joining::left || joining == Joining::full; }
    bool keeps_own_rows() const { return joining == Joining::right || joining == Joining::full; }
};

/// One SELECT of a union.
struct Selection {
    bool distinct = false;
    /// Joined to those before it by UNION without ALL.
    bool merges = false;
    std::vector<Item> items;
    std::vector<From> from;
    std::optional<Syntax> where;
    std::vector<Syntax> group_by;
    std::optional<Syntax> having;
};

struct Ordering {
    Syntax expression;
    bool descending = false;
};

struct Statement {
    std::vector<Selection> selections;
    std::vector<Ordering> order_by;
    std::optional<std::int64_t> top;
    std::string into;
    std::vector<Statement> subqueries;
};

/// The clauses after FROM may come in any order, since programs append them to stored statements. Throws a
/// `syntax` error that names the position.
Statement parse_statement(std::string_view text);

/// The place among the statement's subqueries of the one that this piece stands for.
std::optional<std::size_t> subquery_of(const Syntax& piece);

struct Aggregate {
    enum class Kind { count, sum, average, minimum, maximum };

    Kind kind;
    std::string_view prefix;  ///< of the name that its column gets
    bool distinct;
    const Syntax* argument;  ///< null for COUNT(*)
};

std::optional<Aggregate> aggregate_of(const Syntax& piece);
bool has_aggregate(const Syntax& expression);
/// Whether rows of the result stand for groups of rows.
bool is_grouped(const Selection& selection);

}  // namespace virmo::db::sql
