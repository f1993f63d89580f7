/*
 * Brings the tables and views of a server database up to the suite's definitions, and copies whole
 * tables. `skontroluj_mdf` picks the definitions, hands them one by one to a `StructureCheck` and
 * lastly completes the catalogue `dabacis`, which has to exist by then. `sql_tvorinsert` goes
 * through `copy_table`, which fits the target's columns to the source before any row moves. Both
 * look their connection up inside `sql_attempt`, so a handle without a connection ends in a false
 * result like a failing statement.
 */
#include <algorithm>

#include "suite/lists.h"
#include "suite/server_rows.h"
#include "suite/server_schema.h"
#include "suite/sql_engine.h"

namespace virmo::suite {
namespace {

// One common letter is enough: "UF" takes each database whose letters contain U or F. A table
// whose database is not listed belongs to whatever is asked for. The comparison heeds case, which
// is why the caller passes capitals.
bool belongs_to(const Definition& table, std::string_view modules) {
    const auto database = std::ranges::find(databases(), table.database, &Database::name);
    return modules.empty() || database == databases().end() ||
           database->letters.find_first_of(modules) != std::string::npos;
}

/// Those of both kinds of bookkeeping, since a database does not say which it is for. Views come last.
std::vector<const Definition*> server_definitions(std::string_view modules) {
    std::vector<const Definition*> chosen;
    for (const Definition& table : definitions()) {
        if (lives_on_server(table) && belongs_to(table, modules)) chosen.push_back(&table);
    }
    // Stable, so tables and views each keep the order of the definitions. A view needs the tables
    // it selects from to exist when it is made.
    std::ranges::stable_partition(chosen, [](const Definition* table) { return !table->is_view(); });
    return chosen;
}

class StructureCheck {
public:
    StructureCheck(db::Session& session, odbc::Connection& server) : session_(session), server_(server) {}

    void check(const Definition& table) {
        // Covers the structure together with the template rows: an exception leaves before the
        // commit, so a new table does not stay behind without its rows.
        odbc::Transaction transaction(server_);
        if (table.is_view()) {
            write_view(table);
        } else if (server_.has_table(table.name)) {
            upgrade_server_table(server_, table.name, server_columns(table));
        } else {
            create_server_table(server_, table.name, server_columns(table));
            insert(table, table.rows);
        }
        transaction.commit();
    }

    void complete_catalogue(const std::vector<const Definition*>& tables) {
        std::vector<std::string> listed;
        for (const odbc::Tuple& row : server_.query("SELECT [alias] FROM [dabacis]").rows) {
            // Aliases are brought to lower case without padding, whereas `table->name` is compared
            // below as it stands, so a definition's name has to be in lower case to be found. Rows
            // whose alias is null are passed over.
            if (row.front().is_text()) listed.push_back(text::lower(text::trim_view(row.front().text())));
        }
        std::vector<db::Values> missing;
        for (const Definition* table : tables) {
            if (table->is_view() || table->free || std::ranges::count(listed, table->name) > 0) continue;
            missing.push_back(catalogue_row(*table));
        }
        insert(definition("dabacis"), missing);
    }

private:
    void write_view(const Definition& view) {
        const std::string name = odbc::identifier(view.name);
        // A view holds no rows, so it is simply made anew. The drop is a statement of its own
        // because SQL Server wants CREATE VIEW to be alone in its batch; the transaction of
        // `check` keeps the old view if the new one fails.
        if (server_.has_table(view.name)) server_.execute("DROP VIEW " + name);
        server_.execute(fmt::format("CREATE VIEW {} AS {}", name, view.view));
    }

    void insert(const Definition& table, const std::vector<db::Values>& rows) {
        if (rows.empty()) return;
        const std::unique_ptr<db::Cursor> source = session_.make_cursor(table.fields);
        for (const db::Values& row : rows) source->append(row);
        insert_rows(server_, table.name, *source);
    }

    db::Session& session_;
    odbc::Connection& server_;
};

/// A second closing into the same archive must neither double its rows nor lose those that the first one
/// took out of the company.
void erase_replaced_rows(odbc::Connection& server, const odbc::TableName& source,
                         const odbc::TableName& target, const std::vector<odbc::Column>& columns) {
    // The parent's key goes before the table's own: for the items of a document, this removes all
    // items of that document from the target, including those that the source no longer has.
    const Definition table = find_definition(target.table).value_or(Definition());
    const odbc::Column* key =
        find_column(columns, server_name(table.parent ? table.parent->field : table.primary_key()));

    std::string erase = "DELETE FROM " + target.sql();
    // With a key column the condition reads "WHERE [k] IN (SELECT [k] FROM source)". Without one
    // it is left out and the target is emptied.
    if (key != nullptr)
        erase +=
            fmt::format(" WHERE {0} IN (SELECT {0} FROM {1})", odbc::identifier(key->name), source.sql());
    server.execute(erase);
}

void copy_table(odbc::Connection& server, const odbc::TableName& source, const odbc::TableName& target) {
    // Must come before any statement, since the erasing step would otherwise take away the very
    // rows that are to be copied.
    if (text::equal_ignoring_case(source.sql(), target.sql())) {
        fail(Errc::invalid_argument, "Table {} cannot be copied into itself", source.table);
    }
    const std::vector<odbc::Column> columns = server.columns(source);

    odbc::Transaction transaction(server);
    if (server.has_table(target)) {
        // Comes before the erasing and copying, which need the source's columns, in their full
        // width, in the target.
        upgrade_server_table(server, target, columns);
        erase_replaced_rows(server, source, target, columns);
    } else {
        create_server_table(server, target, columns);
    }

    std::vector<std::string> names;
    for (const odbc::Column& column : columns) {
        // Columns that cannot be written, such as those the server fills, are left out; the
        // target's rows get their own values there.
        if (column.is_writable()) names.push_back(column.name);
    }
    copy_rows(server, source, target, names);
    transaction.commit();
}

}  // namespace

bool sql_prikaz_proc::skontroluj_mdf(std::string_view modules) {
    const std::vector<const Definition*> tables = server_definitions(text::upper(text::trim_view(modules)));

    const auto* otep = runtime_.variables.object<runtime::Form>("otep");
    runtime::Progress progress;
    if (otep != nullptr && otep->progress != nullptr) progress.forward_to(*otep->progress);
    progress.start(std::ssize(tables));

    return sql_attempt(runtime_, [&] {
        StructureCheck structure(runtime_.session(), sql_connection(runtime_, sqlhndl));
        for (const Definition* table : tables) {
            // Named before the work starts, so the progress shows the table at which a failure
            // stopped. Tables before it stay committed, later ones are not reached, and the
            // catalogue is not completed.
            progress.step("Kontrola štruktúry - " + table->name);
            structure.check(*table);
        }
        structure.complete_catalogue(tables);
    });
}

bool sql_prikaz_proc::sql_tvorinsert(std::string_view source, std::string_view target) {
    return sql_attempt(runtime_, [&] {
        copy_table(sql_connection(runtime_, sqlhndl), odbc::TableName::parse(source),
                   odbc::TableName::parse(target));
    });
}

}  // namespace virmo::suite
