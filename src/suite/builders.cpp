/*
 * Makes a company's databases from the table definitions and fills empty tables with their
 * template rows. `register_builders` defines the programs by name. A builder called without an
 * argument goes through `build_database`, which creates a container, makes everything in it and
 * closes it; with an argument it does one step on the container that is already current. Both ways
 * end in `Builder`, which knows the tables and views of one database for one kind of bookkeeping.
 */
#include "suite/builders.h"

#include <algorithm>
#include <array>

#include "platform/db/transaction.h"
#include "suite/lists.h"

namespace virmo::suite {
namespace {

std::string file_of(std::string_view table) {
    return fmt::format("{}.dbf", table);
}

/// Makes the pieces of one database in its container.
class Builder {
public:
    Builder(db::Session& session, db::Container& container, std::string_view database, Bookkeeping kind)
        : session_(session), container_(container) {
        // The pointers lead into the list that `definitions` keeps, so the builder need not own
        // the definitions.
        for (const Definition* piece : definitions_of(database, kind)) {
            (piece->is_view() ? views_ : tables_).push_back(piece);
        }
    }

    void make_all() {
        for (const Definition* table : tables_) {
            // The cursor from `create` lasts until the end of this statement, so each table is
            // closed again before the next step.
            add_tags(*table, *create(*table));
            write_captions(*table);
        }
        // A second pass, because `relate` passes over a pair unless both tables are in the
        // container. In a single pass a child made before its parent would be left without its
        // relation.
        for (const Definition* table : tables_) {
            for (const Reference& reference : table->references) relate(*table, reference);
        }
        write_views();
        write_catalogue();
    }

    void run_entry(std::string_view entry) {
        using Step = void (Builder::*)(const Definition&);
        static constexpr std::array<std::pair<std::string_view, Step>, 3> steps{{
            {"MakeTable_", &Builder::make_table},
            {"MakeIndex_", &Builder::make_index},
            {"MakeDbprop_", &Builder::write_captions},
        }};
        if (text::equal_ignoring_case(entry, "viewsall")) return write_views();
        for (const auto& [head, step] : steps) {
            // "MakeIndex_ABC" matches the second head, and the rest, "ABC", is looked up as "abc".
            if (text::starts_ignoring_case(entry, head))
                return (this->*step)(table(entry.substr(head.size())));
        }
        fail(Errc::invalid_argument, "A database builder has no entry \"{}\"", entry);
    }

private:
    // Searches the tables only. A view, or a table that does not serve the chosen kind of
    // bookkeeping, fails as unknown.
    const Definition& table(std::string_view name) const {
        const auto found = std::ranges::find(tables_, text::lower(name), &Definition::name);
        if (found == tables_.end()) fail(Errc::unknown_name, "{} has no table {}", container_.name(), name);
        return **found;
    }

    std::string path_of(std::string_view table) const {
        return host::path::join(host::path::directory(container_.path()), file_of(table));
    }

    /// Never over a table that exists, which would lose its rows. The container may still list one that is
    /// gone.
    std::unique_ptr<db::Cursor> create(const Definition& table) {
        const std::string path = path_of(table.name);
        if (session_.storage.files.is_file(path)) fail(Errc::file_exists, "Table {} already exists", path);
        if (container_.table(table.name)) container_.remove_table(table.name);
        return session_.create_table(path, table.fields, container_);
    }

    // The returned cursor is dropped at once, which closes the table; `make_index` needs it for
    // itself alone later.
    void make_table(const Definition& table) { create(table); }

    static void add_tags(const Definition& table, db::Cursor& cursor) {
        for (const db::Tag& tag : table.tags) cursor.add_tag(tag);
    }

    /// With the relations to it as well: of two missing tables, either may be made first.
    void make_index(const Definition& table) {
        add_tags(table, *session_.open_private(path_of(table.name), db::Sharing::exclusive));
        for (const Definition* child : tables_) {
            for (const Reference& reference : child->references) {
                // Takes the table's own references and those of other tables to it. If A refers to
                // B and B is made first, the call for B skips the pair, and the call for A adds
                // the relation once both exist.
                if (child == &table || reference.table == table.name) relate(*child, reference);
            }
        }
    }

    void relate(const Definition& child, const Reference& reference) {
        if (!container_.table(child.name) || !container_.table(reference.table)) return;
        // The child's tag bears the name of the referring field. The parent is looked up in this
        // builder's own list, so one from another database fails with `unknown_name`.
        container_.add_relation({.child_table = child.name,
                                 .child_tag = reference.field,
                                 .parent_table = reference.table,
                                 .parent_tag = table(reference.table).primary_key(),
                                 .rules = {}});
    }

    void write_captions(const Definition& table) { container_.set_captions(table.name, table.captions); }

    void write_views() {
        for (const Definition* view : views_) container_.define_view(view->name, view->view);
    }

    /// In the order of the names, because the numbering takes the first row that begins with an alias.
    void write_catalogue() {
        const std::string path = path_of("dabacis");
        session_.ensure_table(path, definition("dabacis").fields);
        const std::unique_ptr<db::Cursor> catalogue = session_.open_private(path);
        for (const Definition* table : tables_) {
            // Only missing aliases are added, so building again keeps the rows that are there.
            // Aliases are stored in upper case, while definitions have lower-case names, hence the
            // conversion before the search.
            if (!catalogue->find("alias", text::upper(table->name))) catalogue->append(catalogue_row(*table));
        }
        catalogue->sync();
    }

    db::Session& session_;
    db::Container& container_;
    std::vector<const Definition*> tables_;
    std::vector<const Definition*> views_;
};

/// Of the current database. The index object belongs to a higher layer, so it is reached by name.
void write_index_list(runtime::Runtime& runtime) {
    // Without the object, or without its method, no list is written and the build still succeeds.
    const Object* oind = runtime.variables.object("oind");
    const Routine* write = oind == nullptr ? nullptr : oind->method("vytvorzoznamindexov");
    if (write != nullptr) (*write)({});
}

Routine builder_program(runtime::Runtime& runtime, const Database& database, Bookkeeping kind) {
    // The program keeps references to the runtime and the database entry, so both must outlive it.
    return [&runtime, &database, kind](Arguments arguments) -> Value {
        if (arguments.empty()) {
            build_database(runtime, database.name, kind);
            return true;
        }
        db::Session& session = runtime.session();
        db::Container* container = session.current_container();
        if (container == nullptr) fail(Errc::not_in_container, "No database is current");
        // The pieces come from the database this program was made for, not from the container's
        // name, so that database must be the current one.
        Builder(session, *container, database.name, kind).run_entry(text::trim_view(arguments[0].text()));
        return true;
    };
}

/// The kind that a database is built for in a company of this kind.
Bookkeeping variant_of(const Database& database, Bookkeeping kind) {
    // A database without a separate single-entry builder is built with the tables of either kind.
    // One that has both builders gets only those that serve the kind asked for.
    return database.single_entry_builder.empty() ? Bookkeeping::both : kind;
}

void fill_when_empty(db::Cursor& table, const std::vector<db::Values>& rows) {
    if (table.record_count() > 0) return;
    // The rows count only once the batch is committed: an append that throws leaves before that
    // point.
    db::Batch batch(table);
    for (const db::Values& row : rows) table.append(row);
    batch.commit();
    table.sync();
}

}  // namespace

void build_database(runtime::Runtime& runtime, std::string_view database, Bookkeeping kind) {
    db::Session& session = runtime.session();
    const db::AreaGuard area(session);

    db::Container& container = session.create_container(database);
    // By its path, because the index object may have opened it anew.
    const Finally close([&session, path = container.path()] {
        if (db::Container* open = session.find_container(path)) session.close_container(*open);
    });
    Builder(session, container, database, kind).make_all();
    // Must run before `close` fires at the end of the function, as the index object works on the
    // current database.
    write_index_list(runtime);
}

void blentora(runtime::Runtime& runtime) {
    for (const Definition& table : definitions()) {
        // Passes over system tables and free tables, whose database is empty, and definitions
        // without template rows. A table whose file is not in the directory is skipped below, not
        // created.
        if (table.database.empty() || table.rows.empty()) continue;
        const std::string path = runtime.files.full(file_of(table.name));
        if (runtime.files.is_file(path)) fill_when_empty(*runtime.session().open_private(path), table.rows);
    }
}

void register_builders(runtime::Runtime& runtime) {
    const auto offer = [&runtime](const std::string& name, Routine program) {
        // The first definition of a name wins: a program of the host stays, and so does a builder
        // offered earlier under the same name. An empty name means that there is no such builder.
        if (!name.empty() && !runtime.has_program(name)) runtime.define_program(name, std::move(program));
    };
    for (const Database& database : databases()) {
        offer(database.builder,
              builder_program(runtime, database, variant_of(database, Bookkeeping::double_entry)));
        offer(database.single_entry_builder, builder_program(runtime, database, Bookkeeping::single_entry));
    }
    offer("BLENTORA", [&runtime](Arguments) -> Value {
        blentora(runtime);
        return true;
    });
}

}  // namespace virmo::suite
