#pragma once

#include "platform/db/table.h"
#include "platform/db/table_paths.h"
#include "platform/host/write_behind.h"

namespace virmo::db {

/// A table that is built aside and then takes its place whole. Without that nothing is left of it.
class TableDraft : Pinned {
public:
    /// A draft on its final site, for a name that nobody looks at yet, and of whose files nothing is there in
    /// another spelling: it needs no putting in place, and stays as it is left. What is there of the same
    /// spelling is an old copy, and is written over.
    struct FinalSite {
        /// The machine's own path of the table's directory.
        std::string_view native_directory;
        /// Writes the files on a thread of its own, when there is one.
        host::WriteBehind* writer = nullptr;
    };

    /// The path is full; an empty one makes a table in memory. Waits for a draft of the same path elsewhere.
    TableDraft(const Storage& storage, const std::string& path, const Schema& schema,
               std::string_view container_link = {});
    TableDraft(const Storage& storage, const std::string& path, const Schema& schema, FinalSite site);
    ~TableDraft();

    Table& table() { return *table_; }

    /// Durably takes the place of whatever has the path, unless someone has that open, and is closed.
    void put_in_place();
    /// The same for a table in exclusive use, which goes on as the new one.
    void replace(Table& old);
    /// Of a draft in memory or on its final site. Its files hold all of it.
    std::shared_ptr<Table> release();

private:
    TableDraft(const Storage& storage, const std::string& path, const Schema& schema,
               std::string_view container_link, const std::optional<FinalSite>& final_site);

    void commit();
    void finish(bool has_memos, bool has_index);

    const Storage& storage_;
    std::optional<TablePaths> paths_;
    std::shared_ptr<Table> table_;
    bool committed_ = false;
};

}  // namespace virmo::db
