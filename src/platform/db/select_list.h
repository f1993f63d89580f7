#pragma once

#include "platform/db/select_sources.h"

namespace virmo::db::sql {

/// The columns of one SELECT, with every `*` spelled out and a name of its own for each.
class SelectList {
public:
    struct Entry {
        Syntax expression;
        std::string name;
        /// Set for a plain field.
        std::optional<SourceField> field;
    };

    SelectList(Sources& sources, const std::vector<Item>& items);

    std::size_t size() const { return entries_.size(); }
    const Entry& operator[](std::size_t column) const { return entries_[column]; }

    /// The column that a term of GROUP BY or ORDER BY means by its number, name or expression.
    std::optional<std::size_t> column_of(const Syntax& term) const;
    /// Outside aggregates, the name of a column stands for its expression.
    Syntax with_names_replaced(const Syntax& expression) const;

private:
    void add_fields(Sources& sources, const std::string& alias);
    void number_repeated_names();

    std::vector<Entry> entries_;
};

}  // namespace virmo::db::sql
