#pragma once

#include "platform/db/session.h"
#include "platform/report/definition.h"

// A definition on the disk is a table and its memo companion. The table's extension tells reports from
// labels.
namespace virmo::report {

constexpr std::string_view report_extension = "frx";
constexpr std::string_view label_extension = "lbx";

bool is_label_file(std::string_view path);
/// The path of a definition's memo companion.
std::string memo_path(std::string_view path);

/// Looks along the search path; a name without extension is a report. Throws `damaged_file` for a table
/// that is no definition.
Definition read_definition(db::Session& session, std::string_view path);

/// Columns and rows that the engine does not know are written back as they were read. Whatever fails, and
/// wherever the program is killed, `path` holds the old definition or the new one.
void write_definition(db::Session& session, const Definition& definition, std::string_view path);

/// As safe as `write_definition`. The two may be of different kinds.
void copy_definition(db::Session& session, std::string_view from, std::string_view to);

/// Deletes both files; those that are missing are no error.
void remove_definition(const host::Files& files, std::string_view path);

/// Moves both files to the desktop's trash. Throws `write_failed` when it does not take one.
void trash_definition(const host::Files& files, std::string_view path);

}  // namespace virmo::report
