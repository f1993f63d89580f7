#pragma once

#include <functional>
#include <memory>

#include "platform/base/guards.h"
#include "platform/db/row.h"

namespace virmo::db {

class Record;
class Table;
struct Storage;

struct Relation {
    std::string child_table;
    std::string child_tag;
    std::string parent_table;
    std::string parent_tag;
    /// The rules for changing the parent's key, deleting the parent and writing a child, one letter each:
    /// C cascade, R restrict, I ignore. Empty ignores all. A write against them is a `trigger_failed` error.
    std::string rules;

    friend bool operator==(const Relation&, const Relation&) = default;
};

/// A database container: the catalogue of a module's tables with their long names, captions, primary keys and
/// relations, and of its views. It takes names in any case and reports them in lower case.
class Container : Pinned {
public:
    struct TableEntry {
        std::string name;
        std::string stored_path;  ///< as recorded: from the container's directory
        std::string path;         ///< full
        std::int64_t id = 0;      ///< of its object in the catalogue
    };

    /// Made by `Session`.
    explicit Container(std::shared_ptr<Table> catalogue);
    static void create(const Storage& storage, const std::string& path);

    /// Full, with its extension.
    const std::string& path() const;
    /// The file's name without extension, in upper case.
    std::string name() const;

    std::vector<TableEntry> tables() const;
    std::optional<TableEntry> table(std::string_view name) const;
    /// Forgets the table, with the relations to and from it. The file stays: see `Session::free_table`.
    void remove_table(std::string_view name);

    /// Empty when there is none.
    std::string caption(std::string_view table, std::string_view field) const;
    /// Captions by field name.
    void set_captions(std::string_view table, const Values& captions);

    std::vector<Relation> relations() const;
    /// Both tags must exist. Replaces the relation that rests on the same child tag.
    void add_relation(const Relation& relation);

    /// The SELECT statement of a local view.
    std::optional<std::string> view(std::string_view name) const;
    /// Replaces a view of the same name.
    void define_view(std::string_view name, std::string_view statement);

private:
    friend class Cursor;
    friend class Session;

    std::optional<TableEntry> table_at(const std::string& path) const;
    void add_table(const std::string& path, const Schema& schema);
    std::vector<std::string> field_names(const TableEntry& table) const;
    /// `old_names` holds, for each field, the name of the one whose properties it takes.
    void set_fields(std::string_view table, const Schema& schema, const std::vector<std::string>& old_names);
    std::string primary_tag(std::string_view table) const;
    void note_tag(std::string_view table, std::string_view tag, bool candidate, bool primary);
    /// One tag or all, with the relations that rest on them.
    void forget_tags(std::string_view table, const std::optional<std::string>& only);

    std::vector<Record> objects(std::string_view type, std::optional<std::int64_t> parent = {}) const;
    std::optional<Record> object(std::string_view type, std::int64_t parent, std::string_view name) const;
    /// A row with these fields, for the keys of the catalogue's tags.
    Record probe(std::string_view type, std::int64_t parent, std::string_view name) const;
    /// The rows, in record order, that a tag on the expression holds under the key of the probe; nothing when
    /// the catalogue has no such tag to go by.
    std::optional<std::vector<Record>> keyed_as(std::string_view expression, const Record& probe) const;
    Record table_object(std::string_view name) const;
    TableEntry entry_of(const Record& table) const;
    std::int64_t add_object(std::string_view type, std::int64_t parent, std::string_view name,
                            const std::string& properties, std::string_view rules = {});
    /// Runs steps that write the catalogue, all or none. The next two are such steps.
    void change(const std::function<void()>& steps);
    void set_property(const Record& object, int id, std::string_view text);
    void remove_object(const Record& object);

    std::shared_ptr<Table> catalogue_;
};

}  // namespace virmo::db
