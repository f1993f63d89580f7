#pragma once

#include <functional>

#include "platform/db/row.h"

namespace virmo::db {

/// Which rows an operation takes, of those that the cursor shows. Without anything it takes them all.
/// Made by the functions below and joined with `&&`. Equalities use a tag on their key when there is one.
struct Where {
    struct Equality {
        std::string key;
        Value value;
        Match match = Match::exact;
    };

    std::vector<Equality> equalities;
    std::vector<std::string> conditions;
    std::vector<std::function<bool(const Row&)>> tests;
    /// Unset: as the session says.
    std::optional<bool> takes_deleted;
    bool ignores_view = false;
};

/// The key, a field or an expression over fields, equals the value. Trailing blanks do not count.
Where where(std::string key, Value value);
/// The key's text begins with this one: the suite's usual comparison.
Where where_begins(std::string key, std::string start);
Where where(std::function<bool(const Row&)> test);
/// A condition in the expression language, as a template or a user gave it. A blank one takes every row.
Where where_holds(std::string condition);

// Whatever the session says about deleted rows.
Where with_deleted();
Where without_deleted();
/// In record order, and whatever the cursor's filter says.
Where whole_table();

Where operator&&(Where first, Where second);

}  // namespace virmo::db
