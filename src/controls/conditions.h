#pragma once

#include "platform/db/session.h"

/// The condition cursor: a row for each condition of a browse form, which holds it in words, as a filter
/// expression and in SQL, with its state.
namespace virmo::controls {

/// Makes the cursor unless its alias is open.
db::Cursor& open_conditions(db::Session& session, std::string_view alias);

/// The applied conditions, joined in the cursor's order.
struct AppliedConditions {
    std::string filter;
    /// Without the print marks, so that the rows still to be marked stay in sight.
    std::string grid_filter;
    std::string sql;
    std::string words;
};

AppliedConditions applied_conditions(const db::Cursor& conditions);

/// The filter expression that compares a field, or an expression over one, with a value.
std::string comparison(std::string_view subject, std::string_view operator_, const Value& value);

/// Makes "the field has this tag" the one applied condition of the tree; an empty tag leaves none.
void set_tree_condition(db::Cursor& conditions, std::string_view field, const Value& tag);

/// Whether the condition list shows the conditions of the tree.
void list_tree_conditions(db::Cursor& conditions, bool listed);

}  // namespace virmo::controls
