/*
 * Keeps a session's cursors by alias and opens, creates, closes and removes the tables and
 * containers behind them. A name is resolved to a view or a file; `shared_table` then reuses the
 * table already open for that file or opens it, a cursor is set on it, and `adopt` puts the cursor
 * under its alias. The lists of known tables and containers hold weak pointers, so they find what
 * is open without keeping it open. Cursors are closed before the containers are let go.
 */
#include "platform/db/session.h"

#include <algorithm>

#include "platform/db/row_expression.h"
#include "platform/db/select.h"
#include "platform/db/table_draft.h"
#include "platform/db/table_locks.h"

namespace virmo::db {
namespace {

namespace path = host::path;

/// The long names of a table's fields. The container lists them by position; but after an interrupted change
/// of columns the two may differ, and then only the names that still agree are taken.
std::vector<std::string> long_names(const Fields& stored, const std::vector<std::string>& listed) {
    // A stored name of ten characters may be the cut form of a longer one: `customer_number`
    // agrees with `customer_1`, because only the first eight characters, `customer`, are compared.
    // The last two may hold a number.
    const auto agree = [](const Field& field, const std::string& name) {
        constexpr std::size_t never_numbered = 8;
        const bool is_cut = name.size() > 10 && field.name.size() == 10;
        return text::equal_ignoring_case(field.name, name) ||
               (is_cut && text::starts_ignoring_case(name, field.name.substr(0, never_numbered)));
    };
    if (std::ranges::equal(stored, listed, agree)) return listed;

    Fields known;
    // The type is a mere filler, since this schema serves only to work out the short name that
    // belongs to each listed name.
    for (const std::string& name : listed) known.push_back({name, FieldType::logical});
    text::NameMap<std::string> by_short_name;
    // A damaged list gives no names.
    attempt([&] {
        const Schema schema(known);
        for (std::size_t i = 0; i < listed.size(); ++i) by_short_name[schema.short_name(i)] = listed[i];
    });
    std::vector<std::string> names;
    // The result has one name for each stored field, in stored order; a field that the list does
    // not explain keeps its stored name.
    for (const Field& field : stored) {
        const auto found = by_short_name.find(field.name);
        names.push_back(found == by_short_name.end() ? field.name : found->second);
    }
    return names;
}

template <typename T>
std::shared_ptr<T> living(std::vector<std::weak_ptr<T>>& known, const std::function<bool(T&)>& is_wanted) {
    // Expired entries have to go first, because the loop below dereferences what it locks without
    // a check.
    std::erase_if(known, [](const std::weak_ptr<T>& each) { return each.expired(); });
    for (const std::weak_ptr<T>& each : known) {
        if (std::shared_ptr<T> held = each.lock(); is_wanted(*held)) return held;
    }
    return nullptr;
}

}  // namespace

Session::Session(host::Files& files, expr::Environment& environment, int number)
    : storage{files, environment.clock}, environment_(environment), number_(number) {}

// An error must not leave a destructor. Whoever needs to learn of a failed closing calls
// `close_all` beforehand.
Session::~Session() {
    attempt([this] { close_all(); });
}

// A plain identifier means a table of the current container before it means a file of that name.
// The container's entry is taken at its word, so the place returned may have no file; `can_find`
// therefore checks `is_file` as well.
std::optional<host::Place> Session::locate(std::string_view name) const {
    if (current_container_ != nullptr && text::is_identifier(name)) {
        if (const auto entry = current_container_->table(name)) return storage.files.place(entry->path);
    }
    return storage.files.find_place(path::with_default_extension(name, "dbf"));
}

std::string Session::new_table_path(std::string_view name) const {
    const std::string stem = path::stem(name);
    // The extension follows the case of the name: `ORDERS` gives `ORDERS.DBF`, `Orders` gives
    // `Orders.dbf`. A stem without letters, such as `2024`, equals both its upper and lower form
    // and gets the small extension.
    const bool in_capitals = stem == text::upper(stem) && stem != text::lower(stem);
    return storage.files.full(
        path::with_default_extension(text::trim_view(name), in_capitals ? "DBF" : "dbf"));
}

bool Session::can_find(std::string_view name) const {
    name = text::trim_view(name);
    const std::optional<host::Place> file = locate(name);
    return (file && file->is_file()) || (current_container_ != nullptr && current_container_->view(name));
}

// Tables are known by the identity of their file, not by its path, so two spellings of one path
// lead to the same `Table`. A table found open is made exclusive on request, but a shared request
// does not undo that.
std::shared_ptr<Table> Session::shared_table(const host::Place& file, Sharing sharing,
                                             const Table::FirstReading& first) {
    const std::optional<host::FileStatus>& status = file.status;
    std::shared_ptr<Table> table;
    if (const auto known = status ? tables_.find(status->id) : tables_.end(); known != tables_.end()) {
        table = known->second.lock();
        // A table that was rebuilt has the files of its successor now.
        if (!table || table->id() != status->id) {
            tables_.erase(known);
            table.reset();
        }
    }
    if (!table) {
        table = Table::open(storage, file, sharing, first);
        note_files_of(table);
        return table;
    }
    if (sharing == Sharing::exclusive) table->make_exclusive();
    if (first) first(table);
    return table;
}

void Session::note_files_of(const std::shared_ptr<Table>& table) {
    // A table without a path, as `make_cursor` builds it, has no file by which it could be found
    // again.
    if (table->path().empty()) return;
    // Those that were closed go now and then, so that the map grows only with what is open.
    if (tables_.size() >= 2 * tables_after_purge_) {
        std::erase_if(tables_, [](const auto& each) { return each.second.expired(); });
        tables_after_purge_ = std::max<std::size_t>(tables_.size(), 16);
    }
    tables_[table->id()] = table;
}

// The catalogue of a container is itself a table, so it goes through `shared_table`, and the
// container is recognised by holding that very table. The caller must keep the result, since
// `containers_` does not.
std::shared_ptr<Container> Session::shared_container(const std::string& file, Sharing sharing) {
    const std::shared_ptr<Table> catalogue = shared_table(storage.files.place(file), sharing);
    auto container =
        living<Container>(containers_, [&](Container& each) { return each.catalogue_ == catalogue; });
    if (!container) {
        container = std::make_shared<Container>(catalogue);
        containers_.push_back(container);
    }
    return container;
}

// Gives null for a free table. Otherwise the link, which is relative to the table's directory,
// must lead to a container that lists this table, or opening fails. On success the table's fields
// also receive their long names from the container.
std::shared_ptr<Container> Session::container_of(Table& table) {
    const std::string& link = table.header().container_link;
    if (link.empty()) return nullptr;
    const std::string file = storage.files.full(path::seen_from(path::directory(table.path()), link));
    if (!storage.files.is_file(file))
        fail(Errc::damaged_container, "{} belongs to {}, which is missing", table.path(), file);

    std::shared_ptr<Container> container = shared_container(file, Sharing::shared);
    const std::optional<Container::TableEntry> entry = container->table_at(table.path());
    if (!entry) fail(Errc::not_in_container, "{} is no table of {}", table.path(), file);
    table.name_fields(long_names(table.header().fields, container->field_names(*entry)));
    return container;
}

std::unique_ptr<Cursor> Session::open_private(std::string_view name, Sharing sharing) {
    name = text::trim_view(name);
    if (current_container_ != nullptr && text::is_identifier(name)) {
        if (const std::optional<std::string> statement = current_container_->view(name)) {
            // A view that reads itself would recurse without end. Depths 0 to 16 pass, so the
            // eighteenth opening nested in the others fails. `depth` puts the count back on
            // leaving, also when `open_view` throws.
            if (views_being_opened_ > 16) fail(Errc::damaged_container, "View {} is defined by itself", name);
            const Override depth(views_being_opened_, views_being_opened_ + 1);
            return open_view(*this, *statement);
        }
    }
    const std::optional<host::Place> file = locate(name);
    if (!file) fail(Errc::file_not_found, "File {} does not exist", new_table_path(name));
    return open_table(*file, sharing);
}

std::unique_ptr<Cursor> Session::open_table(const host::Place& file, Sharing sharing, LastingReading* look) {
    std::unique_ptr<Cursor> cursor;
    // A free table's cursor takes its first position from the look that opened the table. That of a
    // container's table waits until the catalogue is open: a reader holds several tables only when it takes
    // them in the order of their paths.
    const auto stand_on_first = [&](const std::shared_ptr<Table>& table) {
        if (!table->header().container_link.empty()) return;
        // The lasting read begins before the cursor takes its position, so that both belong to the
        // same look at the table. For a table of a container `look` is not begun at all.
        if (look != nullptr && table->is_read_whole()) look->begin(table);
        cursor = std::make_unique<Cursor>(*this, table, nullptr);
        cursor->top();
    };
    std::shared_ptr<Table> table = shared_table(file, sharing, stand_on_first);
    // No cursor yet means that the table has a container link, for which `stand_on_first` returned
    // early.
    if (!cursor) {
        std::shared_ptr<Container> container = container_of(*table);
        cursor = std::make_unique<Cursor>(*this, std::move(table), std::move(container));
        cursor->top();
    }
    return cursor;
}

// Called before the table is opened, so that a clash of aliases fails without touching any file.
// Without an alias the stem of the path serves: `data/orders.dbf` becomes `orders`.
std::string Session::free_alias(std::string_view alias, std::string_view path) const {
    std::string chosen = alias.empty() ? path::stem(text::trim_view(path)) : std::string(alias);
    if (find(chosen) != nullptr) fail(Errc::alias_in_use, "Alias {} is already in use", chosen);
    return chosen;
}

Cursor& Session::open(std::string_view name, Sharing sharing, std::string_view alias) {
    const std::string chosen = free_alias(alias, name);
    return adopt(chosen, open_private(name, sharing));
}

Cursor& Session::open(const host::Place& table, Sharing sharing, std::string_view alias) {
    const std::string chosen = free_alias(alias, table.path);
    return adopt(chosen, open_table(table, sharing));
}

Cursor& Session::open(const host::Place& table, Sharing sharing, std::string_view alias,
                      LastingReading& look) {
    const std::string chosen = free_alias(alias, table.path);
    return adopt(chosen, open_table(table, sharing, &look));
}

void LastingReading::begin(std::shared_ptr<Table> table) {
    end();
    // `table_` is set only after `begin_read` has succeeded; otherwise `end` would finish a read
    // that never began.
    table->begin_read();
    table_ = std::move(table);
}

void LastingReading::end() {
    // The member is emptied before `end_read` runs, so a second `end` does nothing.
    if (table_) std::exchange(table_, nullptr)->end_read();
}

// Goes by the stem alone: `data/orders.dbf` yields the cursor with alias `orders` if there is one,
// whatever table that cursor stands on.
Cursor& Session::use(std::string_view name) {
    Cursor* known = find(path::stem(text::trim_view(name)));
    return known != nullptr ? *known : open(name);
}

Cursor& Session::create_cursor(std::string_view alias, const Fields& fields) {
    return adopt(alias, make_cursor(fields));
}

// Replaces a cursor that already has the alias, unlike the `open` methods, which refuse it through
// `free_alias`. The new cursor is complete by now, so a failure to make it leaves the old one in
// place.
Cursor& Session::adopt(std::string_view alias, std::unique_ptr<Cursor> cursor) {
    cursor->alias_ = text::lower(text::trim_view(alias));
    if (cursor->alias_.empty()) fail(Errc::invalid_argument, "An alias cannot be empty");
    // Changes pending in a memory cursor are given up here, so that `close` does not meet them.
    if (Cursor* old = find(cursor->alias_); old != nullptr && old->kind() == CursorKind::memory)
        old->revert();
    close(cursor->alias_);
    std::unique_ptr<Cursor>& place = aliases_[cursor->alias_];
    place = std::move(cursor);
    return *place;
}

Cursor* Session::find(std::string_view alias) const {
    const auto found = aliases_.find(text::trim_view(alias));
    return found == aliases_.end() ? nullptr : found->second.get();
}

Cursor& Session::operator[](std::string_view alias) const {
    Cursor* cursor = find(alias);
    if (cursor == nullptr) fail(Errc::unknown_alias, "Alias {} is not found", alias);
    return *cursor;
}

// The names are copied, which lets callers close cursors while they go through the list.
std::vector<std::string> Session::aliases() const {
    std::vector<std::string> names;
    for (const auto& entry : aliases_) names.push_back(entry.first);
    return names;
}

Cursor& Session::select(std::string_view alias) {
    Cursor& cursor = (*this)[alias];
    // The cursor's own alias is stored, not the argument, because `close` compares the two exactly
    // and `adopt` has trimmed and lowered it.
    current_alias_ = cursor.alias();
    return cursor;
}

// An unknown alias is no error, which `adopt` relies on. Buffering ends and the cursor is synced
// while it is still listed, so if either throws, the cursor stays open under its alias.
void Session::close(std::string_view alias) {
    Cursor* cursor = find(alias);
    if (cursor == nullptr) return;
    cursor->set_buffering(Buffering::none);
    cursor->sync();
    if (current_alias_ == cursor->alias()) select_none();
    aliases_.extract(cursor->alias());
}

// One failing cursor does not keep the rest open: it is dropped from the map, the loop goes on,
// and the first error is thrown at the end.
void Session::close_tables() {
    std::optional<Error> failure;
    for (const std::string& alias : aliases()) {
        try {
            // Changes are reverted only where more than a row is buffered; a row-buffered cursor
            // goes to `close` with its changes.
            if (Cursor& cursor = (*this)[alias]; cursor.has_changes() && !cursor.is_row_buffered())
                cursor.revert();
            close(alias);
        } catch (const Error& error) {
            if (!failure) failure = error;
            aliases_.extract(alias);
        }
    }
    select_none();
    if (failure) throw Error(*failure);
}

void Session::close_all() {
    // Runs after `close_tables`, even when that throws. The plain pointer is cleared before the
    // list that owns the containers.
    const Finally containers([this] {
        current_container_ = nullptr;
        open_containers_.clear();
    });
    close_tables();
}

// The empty path makes a table without a file: the draft is released straight to the cursor and
// never put in place.
std::unique_ptr<Cursor> Session::make_cursor(const Fields& fields) {
    return std::make_unique<Cursor>(*this, TableDraft(storage, "", Schema(fields)).release());
}

std::unique_ptr<Cursor> Session::make_cursor(const Fields& fields, std::unique_ptr<Origin> origin) {
    auto cursor = std::make_unique<Cursor>(*this, TableDraft(storage, "", Schema(fields)).release(), nullptr,
                                           std::move(origin));
    cursor->requery();
    return cursor;
}

std::unique_ptr<Cursor> Session::make_copy(const Cursor& source, const Where& where) {
    Fields fields = source.schema().fields();
    for (Field& field : fields) field.step = 0;
    std::unique_ptr<Cursor> copy = make_cursor(fields);
    copy->refill(source, where);
    return copy;
}

std::unique_ptr<Cursor> Session::create_table(std::string_view name, const Fields& fields,
                                              FileFormat format) {
    const std::string file = new_table_path(name);
    const Schema schema(format.generation == Generation::older ? older_fields(fields) : fields,
                        CodePage::numbered(format.code_page), format.generation);
    TableDraft(storage, file, schema).put_in_place();
    // The full path is passed rather than `name`, so that a view or table of the current container
    // with the same name is not opened instead.
    return open_private(file, Sharing::exclusive);
}

std::unique_ptr<Cursor> Session::create_table(std::string_view name, const Fields& fields,
                                              Container& container) {
    const std::string file = new_table_path(name);
    const Schema schema(fields);
    TableDraft(storage, file, schema, path::relative(path::directory(file), container.path())).put_in_place();
    // The entry must exist before the table is opened, because `container_of` follows the link
    // just written and fails if the container does not list the table.
    container.add_table(file, schema);
    return open_private(file, Sharing::exclusive);
}

void Session::ensure_table(std::string_view name, const Fields& fields) {
    const std::string file = new_table_path(name);
    if (storage.files.is_file(file)) return;
    TableDraft draft(storage, file, Schema(fields));
    // Checked again once the draft is built, so that a file which has appeared meanwhile is kept.
    if (!storage.files.is_file(file)) draft.put_in_place();
}

bool Session::remove_table(std::string_view name) {
    const std::string file = new_table_path(name);
    if (!storage.files.is_file(file)) return false;
    // The exclusive hold lasts until the method returns and so covers the removal of the companion
    // files too.
    const auto held = open_for_use(storage.files, file, host::Access::update, Sharing::exclusive);
    const TablePaths paths(storage.files, file);
    storage.files.remove(file);
    paths.remove_companions(false, false);
    paths.remove_successors();
    return true;
}

void Session::free_table(std::string_view name) {
    const std::shared_ptr<Table> table = Table::open(storage, new_table_path(name), Sharing::exclusive);
    if (table->header().container_link.empty()) return;

    std::shared_ptr<Container> container;
    // A container that is missing or does not list the table must not prevent freeing it, so the
    // error is dropped and only the link is cleared. The entry is looked up first, since
    // `container_of` finds nothing once the link is gone.
    attempt([&] { container = container_of(*table); });
    const std::optional<Container::TableEntry> entry =
        container ? container->table_at(table->path()) : std::nullopt;
    table->set_container_link("");
    if (entry) container->remove_table(entry->name);
}

void Session::mark_code_page(std::string_view name, int code_page) {
    const char mark = TableHeader::mark_of(code_page);
    const std::string file = new_table_path(name);
    // Reading the mark first spares the exclusive opening, which could fail while others use the
    // table, when nothing has to change.
    if (storage.files.open(file)->read(0, TableHeader::front_size)[TableHeader::code_page_offset] == mark)
        return;
    const auto table = open_for_use(storage.files, file, host::Access::update, Sharing::exclusive);
    table->write(TableHeader::code_page_offset, {&mark, 1});
    table->sync();
}

Container& Session::open_container(std::string_view name, Sharing sharing) {
    const std::string wanted = path::with_default_extension(text::trim_view(name), "dbc");
    const std::optional<std::string> file = storage.files.find(wanted);
    if (!file) fail(Errc::file_not_found, "File {} does not exist", storage.files.full(wanted));

    std::shared_ptr<Container> container = shared_container(*file, sharing);
    // This list keeps the container alive, as `current_container_` is a plain pointer. Opening it
    // again adds no second entry but does make it current.
    if (std::ranges::count(open_containers_, container) == 0) open_containers_.push_back(container);
    current_container_ = container.get();
    return *container;
}

Container& Session::create_container(std::string_view name) {
    const std::string stem = path::stem(name);
    const std::string file =
        storage.files.full(path::with_default_extension(name, stem == text::upper(stem) ? "DBC" : "dbc"));
    // An existing file is refused rather than overwritten.
    if (storage.files.is_file(file)) fail(Errc::file_exists, "{} exists already", file);
    Container::create(storage, file);
    return open_container(file);
}

Container* Session::find_container(std::string_view name) const {
    name = text::trim_view(name);
    for (const std::shared_ptr<Container>& each : open_containers_) {
        const bool is_meant =
            path::is_bare_name(name)
                ? text::equal_ignoring_case(each->name(), path::stem(name))
                : storage.files.same_place(each->path(), path::with_default_extension(name, "dbc"));
        if (is_meant) return each.get();
    }
    return nullptr;
}

// Its cursors are closed first; if one of them throws, the container stays open. The current
// pointer is cleared before the list lets go, which may destroy the container, so the caller must
// not use the reference afterwards.
void Session::close_container(Container& container) {
    for (const std::string& alias : aliases()) {
        if ((*this)[alias].container() == &container) close(alias);
    }
    if (current_container_ == &container) current_container_ = nullptr;
    std::erase_if(open_containers_, [&](const auto& each) { return each.get() == &container; });
}

Value Session::evaluate(std::string_view expression) {
    return RowExpression(*this, expression, current_alias_).value();
}

// Only tables of a container take part in a transaction, and each begins its write once, however
// many cursors stand on it. A table whose `begin_write` throws is not listed.
void Session::enlist(const Cursor& cursor) {
    if (transaction_depth_ == 0 || cursor.container() == nullptr ||
        std::ranges::count(enlisted_, cursor.table_) > 0)
        return;
    cursor.table_->begin_write();
    enlisted_.push_back(cursor.table_);
}

// Several cursors can stand on one `Table`, since `shared_table` hands out the same object, so
// comparing addresses finds them.
void Session::resume_cursors_of(const Table& table) {
    for (Cursor* cursor : cursors_) {
        if (cursor->table_.get() == &table) cursor->resume();
    }
}

}  // namespace virmo::db
