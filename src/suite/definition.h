#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/db/row.h"
#include "platform/db/tag.h"

/// The one set of table definitions. `tables/README.md` describes their files.
namespace virmo::suite {

enum class Bookkeeping { both, double_entry, single_entry };

/// By the suite's letter, as in `druc`: "J" is single-entry and anything else double-entry.
Bookkeeping bookkeeping_of(std::string_view letter);

/// From the tag on a field to the primary key of another table of the same database.
struct Reference {
    std::string table;
    std::string field;
};

/// A table or a view. Names are in lower case.
struct Definition {
    std::string name;
    std::string about;
    /// Empty for a system table and for a free table of a company.
    std::string database;
    bool free = false;
    Bookkeeping kind = Bookkeeping::both;

    db::Fields fields;
    db::Values captions;
    std::vector<db::Tag> tags;
    /// The parent is among them.
    std::vector<Reference> references;
    std::optional<Reference> parent;
    /// The SELECT statement of a view, which has no fields of its own.
    std::string view;

    /// The stated columns of its row in `datazal`; nothing when it is not backed up.
    std::optional<db::Values> backup;
    /// The stated columns of its row in `dabacis`.
    db::Values catalogue;
    std::vector<db::Values> rows;

    bool is_view() const { return !view.empty(); }
    bool serves(Bookkeeping wanted) const;
    /// The field, which is also its tag's name; empty when there is none.
    std::string primary_key() const;
};

/// Reads this one definition, by its name in any case.
std::optional<Definition> find_definition(std::string_view name);
/// Throws `unknown_name`.
Definition definition(std::string_view name);

/// All of them in the order of their names, read on first use.
const std::vector<Definition>& definitions();
/// The tables and views of one database; `both` takes those of either kind.
std::vector<const Definition*> definitions_of(std::string_view database, Bookkeeping kind);

}  // namespace virmo::suite
