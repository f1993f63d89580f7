#pragma once

#include <map>
#include <set>

#include "platform/db/cursor.h"
#include "platform/db/table_paths.h"
#include "platform/host/files.h"

namespace virmo::db {

/// Copies many tables into a directory that nobody else uses, and waits for the disk once, not for each of
/// them. A copy can be read at once, but until `sync` a failure or a crash may leave any part of it.
class Copies : Pinned {
public:
    /// As `Cursor::copy_to`, in the table's own code page.
    void add(const Cursor& source, std::string_view path, const Where& where = {});
    /// Returns once all copies are on the disk.
    void sync();

private:
    /// Whether a table of that name is there already, or a file of its memo file's name, in any spelling.
    bool has_namesakes(const host::Files& files, const TablePaths& copy);

    std::vector<std::shared_ptr<Table>> unsynced_;
    /// What each directory held when the first copy went there, and the copies since, in lower case. As
    /// nobody else writes there, a copy needs no search of the directory for an older one of its name.
    std::map<std::string, std::set<std::string>> names_;
    /// Those of the sources stay open: the next table is likely to need one of them.
    std::set<std::shared_ptr<Container>> containers_;
};

}  // namespace virmo::db
