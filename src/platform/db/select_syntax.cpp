/*
 * Parses the text of a SELECT into a `Statement`, on top of the general expression parser.
 * `statement` reads a selection and then its clauses, while expressions come back through
 * `special_operand` for what only SQL has: subqueries, `?` variables, `*` in COUNT and DISTINCT in
 * aggregates. These become ordinary calls and names, some with special marks, which the functions
 * at the end recognise. A subquery is kept in its statement's list, and the expression holds its
 * index.
 */
#include "platform/db/select_syntax.h"

#include <algorithm>
#include <array>

#include "platform/base/guards.h"
#include "platform/base/text.h"
#include "platform/expr/parser.h"
#include "platform/host/path.h"

namespace virmo::db::sql {
namespace {

using expr::Token;

// Keeps the places of all sources within the 32 bits of a `SourceSet`.
constexpr std::size_t most_sources = 30;

// Names that no text can spell mark what only a statement has.
constexpr std::string_view subquery_mark = "(select)";
// Goes in as a second name: COUNT(DISTINCT x) is a call with the names "count" and this mark.
constexpr std::string_view distinct_mark = "(distinct)";

/// The words that cannot be a name given without AS.
constexpr std::array<std::string_view, 16> keywords{
    "from", "where", "group", "having", "order", "into", "union",    "on",
    "join", "inner", "left",  "right",  "full",  "with", "nofilter", "readwrite"};

// The prefix begins the default name of a column, as in "cnt" or "sum_suma".
struct AggregateName {
    std::string_view name;
    Aggregate::Kind kind;
    std::string_view prefix;
};

constexpr auto aggregate_names = std::to_array<AggregateName>({
    {"count", Aggregate::Kind::count, "cnt"},
    {"sum", Aggregate::Kind::sum, "sum"},
    {"avg", Aggregate::Kind::average, "avg"},
    {"min", Aggregate::Kind::minimum, "min"},
    {"max", Aggregate::Kind::maximum, "max"},
});

constexpr auto outer_joinings = std::to_array<std::pair<std::string_view, Joining>>(
    {{"left", Joining::left}, {"right", Joining::right}, {"full", Joining::full}});

class StatementParser : public expr::Parser {
public:
    using Parser::Parser;

    Statement statement() {
        Statement result;
        // A subquery calls `statement` again in the middle of an expression, so the statement
        // around it must be current again afterwards.
        const Override current(current_, &result);
        selection();
        // A UNION adds a selection, so the last one is looked up anew in each round, and the
        // clauses after it belong to that one.
        while (clause(result.selections.back())) {
        }
        // TOP is kept for the whole statement, and a UNION may follow long after it, so this waits
        // until all clauses are read.
        if (result.top && result.selections.size() > 1) tokens.reject("a union cannot have TOP");
        return result;
    }

private:
    // Looks ahead without taking a token until the form is certain; with nullopt the general
    // parser must find the operand untouched.
    std::optional<Syntax> special_operand() override {
        const std::size_t position = tokens.peek().position;
        if (tokens.accept("?"))
            return Syntax{.kind = Syntax::Kind::name, .names = variable(), .position = position};
        if (tokens.at("select")) {
            // The subqueries of the inner statement go into its own list, so the first one here
            // gets index 0 even if it contains others.
            current_->subqueries.push_back(statement());
            return call({std::string(subquery_mark)}, {{.value = current_->subqueries.size() - 1}}, position);
        }
        const bool starred = tokens.at("count") && tokens.at("*", 2);
        if (tokens.peek().kind != Token::Kind::word || !tokens.at("(", 1) ||
            !(starred || tokens.at("distinct", 2))) {
            return std::nullopt;
        }
        const std::string function = tokens.expect_word();
        tokens.expect("(");
        // Takes the `*` or the word DISTINCT. COUNT(*) is left without operands, which is how
        // `aggregate_of` knows it.
        tokens.take();
        Syntax aggregate = starred ? call({function}, {}, position)
                                   : call({function, std::string(distinct_mark)}, {expression()}, position);
        if (!aggregate_of(aggregate)) tokens.reject("only an aggregate can have DISTINCT");
        tokens.expect(")");
        return aggregate;
    }

    Syntax call(std::vector<std::string> names, std::vector<Syntax> arguments, std::size_t position) const {
        return with_operands({.kind = Syntax::Kind::call, .names = std::move(names), .position = position},
                             std::move(arguments));
    }

    std::vector<std::string> variable() {
        // Both `?x` and `?m.x` give the names "m" and "x".
        std::vector<std::string> names{"m"};
        if (tokens.at("m") && tokens.at(".", 1)) names.clear();
        do {
            names.push_back(tokens.expect_word());
        } while (tokens.accept("."));
        return names;
    }

    Selection& selection() {
        Selection& result = current_->selections.emplace_back();
        tokens.expect("select");
        // ALL is the default and is merely passed over.
        result.distinct = !tokens.accept("all") && tokens.accept("distinct");
        // Without a number after it, `top` is an ordinary name and can be selected as a field.
        if (tokens.at("top") && tokens.peek(1).value.is_number()) {
            tokens.take();
            current_->top = tokens.take().value.integer();
        }
        do {
            result.items.push_back(item());
        } while (tokens.accept(","));
        tokens.expect("from");
        sources(result.from);
        return result;
    }

    Item item() {
        // An empty `all_of` means the fields of all tables, an absent one that the item is an
        // expression.
        if (tokens.accept("*")) return {.all_of = ""};
        if (!tokens.at(".", 1) || !tokens.at("*", 2))
            return {.expression = expression(), .name = given_name()};

        Item all{.all_of = tokens.expect_word()};
        tokens.expect(".");
        tokens.expect("*");
        return all;
    }

    /// Empty when none follows.
    std::string given_name() {
        const Token& next = tokens.peek();
        const bool bare = next.kind == Token::Kind::word && std::ranges::count(keywords, next.text) == 0;
        // AS has to be tried first, since it is a word outside `keywords` and would itself pass
        // for a bare name. After AS even a keyword can be a name.
        return tokens.accept("as") || bare ? tokens.expect_word() : "";
    }

    void sources(std::vector<From>& from) {
        from.push_back(source());
        // A 30th table is accepted; reading a 31st ends the loop and is rejected.
        while (from.size() <= most_sources) {
            if (tokens.accept(",")) {
                from.push_back(source());
            } else if (const std::optional<Joining> kind = joining()) {
                From& joined = from.emplace_back(source());
                joined.joining = *kind;
                tokens.expect("on");
                joined.on = expression();
            } else {
                return;
            }
        }
        tokens.reject("too many tables");
    }

    From source() {
        From from{.name = table_name(), .alias = given_name()};
        // A table given as "Orders.dbf" can be referred to as `orders`.
        if (from.alias.empty()) from.alias = text::lower(host::path::stem(from.name));
        return from;
    }

    /// A name, perhaps after its container and "!" or with an extension, or a path in quotes.
    std::string table_name() {
        if (tokens.peek().value.is_text()) return tokens.take().value.text();
        std::string name = tokens.expect_word();
        // The container is dropped: `data!orders` gives "orders", whereas the extension in
        // `orders.dbf` is kept.
        if (tokens.accept("!")) name = tokens.expect_word();
        if (tokens.accept(".")) name += "." + tokens.expect_word();
        return name;
    }

    std::optional<Joining> joining() {
        // JOIN alone means an inner join. It is only looked at here, so that the next line can
        // take it in both cases.
        if (tokens.accept("inner") || tokens.at("join")) {
            tokens.expect("join");
            return Joining::inner;
        }
        for (const auto& [word, kind] : outer_joinings) {
            if (!tokens.accept(word)) continue;
            tokens.accept("outer");
            tokens.expect("join");
            return kind;
        }
        return std::nullopt;
    }

    /// False when no clause comes next, or one that the statement has already.
    bool clause(Selection& last) {
        // A clause that is already filled is not taken again: a second WHERE gives false and is
        // left for the caller to trip over.
        if (!last.where && tokens.accept("where")) {
            last.where = expression();
        } else if (last.group_by.empty() && tokens.accept("group")) {
            by_list([&] { last.group_by.push_back(expression()); });
        } else if (!last.having && tokens.accept("having")) {
            last.having = expression();
        } else if (current_->order_by.empty() && tokens.accept("order")) {
            by_list([&] {
                // Braces evaluate from left to right, so the expression is read before ASC or
                // DESC. The order belongs to the statement and so covers a whole union.
                current_->order_by.push_back({expression(), !tokens.accept("asc") && tokens.accept("desc")});
            });
        } else if (current_->into.empty() && tokens.accept("into")) {
            tokens.expect("cursor");
            current_->into = tokens.expect_word();
            // Every result is a copy that can be changed.
            while (tokens.accept("readwrite") || tokens.accept("nofilter")) {
            }
        } else if (tokens.accept("union")) {
            const bool merges = !tokens.accept("all");
            // The new selection may move the others in memory, so `last` must not be used after
            // this.
            selection().merges = merges;
        } else {
            return false;
        }
        return true;
    }

    template <typename Read>
    void by_list(const Read& read) {
        tokens.expect("by");
        do {
            read();
        } while (tokens.accept(","));
    }

    // Set while `statement` runs; the other methods rely on it.
    Statement* current_ = nullptr;
};

}  // namespace

Statement parse_statement(std::string_view text) {
    StatementParser parser(text);
    Statement statement = parser.statement();
    // Whatever no clause has taken, such as a repeated one, is an error here.
    parser.tokens.expect_end();
    return statement;
}

// The result is an index into `Statement::subqueries`. The operand is there because the parser
// writes it along with the mark.
std::optional<std::size_t> subquery_of(const Syntax& piece) {
    if (piece.kind != Syntax::Kind::call || piece.names[0] != subquery_mark) return std::nullopt;
    return piece.operands[0].value.integer();
}

std::optional<Aggregate> aggregate_of(const Syntax& piece) {
    // With two arguments, MIN(a, b) is an ordinary function of one row and not an aggregate.
    if (piece.kind != Syntax::Kind::call || piece.operands.size() > 1) return std::nullopt;
    const bool distinct = piece.names.back() == distinct_mark;
    const auto* found = std::ranges::find(aggregate_names, piece.names[0], &AggregateName::name);
    // A second name is allowed only as the DISTINCT mark, so a call such as `a.sum(x)` does not
    // count.
    if (found == aggregate_names.end() || (piece.names.size() > 1 && !distinct)) return std::nullopt;
    if (piece.operands.empty() && found->kind != Aggregate::Kind::count) return std::nullopt;
    // The argument points into `piece`, so the result must not outlive it.
    return Aggregate{found->kind, found->prefix, distinct,
                     piece.operands.empty() ? nullptr : piece.operands.data()};
}

bool has_aggregate(const Syntax& expression) {
    // Finds the SUM in `SUM(x) + 1`, but not one inside a subquery, whose call holds just an
    // index.
    return aggregate_of(expression) || std::ranges::any_of(expression.operands, has_aggregate);
}

// An aggregate is enough without GROUP BY: `SELECT COUNT(*) FROM a` is grouped.
bool is_grouped(const Selection& selection) {
    return !selection.group_by.empty() || (selection.having && has_aggregate(*selection.having)) ||
           std::ranges::any_of(selection.items, has_aggregate, &Item::expression);
}

}  // namespace virmo::db::sql
