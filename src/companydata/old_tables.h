#pragma once

#include "platform/runtime/runtime.h"

namespace virmo::companydata {

/// The tables of the data set that is being upgraded or archived. Those that are held stay in exclusive use
/// for as long as the object lives, so that nobody writes a row that the new set would lack. Reading changes
/// no file of theirs.
class OldTables : Pinned {
public:
    OldTables(runtime::Runtime& runtime, std::string directory, const std::string& scratch_directory);
    ~OldTables();

    std::string path_of(std::string_view table) const;
    bool exists(std::string_view table) const { return runtime_.files.is_file(path_of(table)); }

    /// Takes the namesakes of the tables and containers of the current directory. False when one is in use
    /// elsewhere.
    bool hold(bool with_catalogue);
    /// Null when it is missing or damaged. A table that has lost its container is read from a freed copy.
    const db::Cursor* readable(std::string_view table);

private:
    std::unique_ptr<db::Cursor> open_freed_copy(std::string_view table);

    runtime::Runtime& runtime_;
    std::string directory_;
    std::string copies_directory_;
    text::NameMap<std::unique_ptr<db::Cursor>> open_;
};

}  // namespace virmo::companydata
