/*
 * Builds row selections as plain data: each maker fills one part of a `Where` and leaves the rest
 * at its defaults, and `&&` appends the lists of the second to those of the first, so the result
 * carries the demands of both.
 */
#include "platform/db/where.h"

#include <algorithm>
#include <iterator>

#include "platform/base/text.h"

namespace virmo::db {

Where where(std::string key, Value value) {
    return {.equalities = {{std::move(key), std::move(value), Match::exact}}};
}

Where where_begins(std::string key, std::string start) {
    return {.equalities = {{std::move(key), std::move(start), Match::prefix}}};
}

Where where(std::function<bool(const Row&)> test) {
    return {.tests = {std::move(test)}};
}

Where where_holds(std::string condition) {
    if (text::is_blank(condition)) return {};
    return {.conditions = {std::move(condition)}};
}

Where with_deleted() {
    return {.takes_deleted = true};
}

Where without_deleted() {
    return {.takes_deleted = false};
}

Where whole_table() {
    return {.ignores_view = true};
}

Where operator&&(Where first, Where second) {
    std::ranges::move(second.equalities, std::back_inserter(first.equalities));
    std::ranges::move(second.conditions, std::back_inserter(first.conditions));
    std::ranges::move(second.tests, std::back_inserter(first.tests));
    // Tests whether a choice was made, not which one, so the later choice wins: `with_deleted() &&
    // without_deleted()` ends as false, and an unset second keeps the first's.
    if (second.takes_deleted) first.takes_deleted = second.takes_deleted;
    first.ignores_view = first.ignores_view || second.ignores_view;
    return first;
}

}  // namespace virmo::db
