#pragma once

#include "suite/definition.h"

/// The lists that follow from the definitions, and so cannot get out of step with them.
namespace virmo::suite {

/// A database of a company, as the built-in module table `e_zozapl` describes it.
struct Database {
    std::string name;  ///< in lower case
    /// Of the modules that need it.
    std::string letters;
    std::string builder;
    /// Empty when the database is the same for both kinds: it then holds the tables of both.
    std::string single_entry_builder;
};

const std::vector<Database>& databases();

/// The rows of `datazal`. A parent comes before its children.
std::vector<db::Values> backup_rows();

/// The rows of `master_proc`: a code list comes in the order of its key.
std::vector<db::Values> ordering_rows();

/// The row that a new company's `dabacis` has for this table.
db::Values catalogue_row(const Definition& table);

}  // namespace virmo::suite
