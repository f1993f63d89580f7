/*
 * Keeps a database container as one catalogue table, with a row for each table, field, index tag,
 * relation and view. A row names its owner by parent id and packs further details into its
 * property memo. Lookups fill a blank row with the wanted values, search a fitting tag of the
 * catalogue with its key, and otherwise scan the rows. The methods that modify several objects run
 * their steps inside `change`, and such calls nest, as when `add_table` calls `remove_table`.
 * Records handed around are copies, so a step that follows a change to an object has to read that
 * object again.
 */
#include "platform/db/container.h"

#include <algorithm>

#include "platform/db/indexes.h"
#include "platform/db/table_draft.h"

namespace virmo::db {
namespace {

namespace path = host::path;

// `create` adds the database's own object to an empty catalogue, where `add_object` gives out id
// 1. Tables and views are looked up under this parent.
constexpr std::int64_t database_id = 1;

namespace property {
constexpr int path = 1, kind = 2, child_tag = 13, candidate = 17, parent_table = 18, parent_tag = 19;
constexpr int primary_tag = 20, version = 24, statement = 42, caption = 56;
}  // namespace property

constexpr char local_table = 1, local_view = 6;
// Four bytes of size, two bytes that are written as 1, and one byte of id. The stored size counts
// this head too.
constexpr std::size_t property_head_size = 7;

/// What the tags of a catalogue order its objects by, written without blanks in upper case.
constexpr std::string_view by_name = "STR(PARENTID)+OBJECTTYPE+LOWER(OBJECTNAME)";
constexpr std::string_view by_parent = "STR(PARENTID)+OBJECTTYPE";

/// Whether a tag holds every object that is not deleted under its key in this expression.
bool orders_by(const TagHeader& tag, std::string_view expression) {
    const auto plain = [](std::string_view text) { return text::upper(text::replace_all(text, " ", "")); };
    // Any other filter could leave live objects out of the tag, and a search in it would miss
    // them. Blanks are gone by now, so "NOT DELETED()" has become "NOTDELETED()".
    const std::string filter = plain(tag.filter);
    return plain(tag.expression) == expression && (filter.empty() || filter == ".NOT.DELETED()" ||
                                                   filter == "NOTDELETED()" || filter == "!DELETED()");
}

// The kind of a local table, one byte, becomes an entry of 8 bytes: 8 in four bytes, 1 in two, the
// id 2, then the value 1. Numbers in the head are little-endian, and the id has to fit one byte.
std::string property_entry(int id, std::string_view bytes) {
    std::string entry;
    append_le<std::uint32_t>(entry, static_cast<std::uint32_t>(property_head_size + bytes.size()));
    append_le<std::uint16_t>(entry, 1);
    return (entry + static_cast<char>(id)).append(bytes);
}

// The closing NUL belongs to the value and counts in its size; `text_of` reads up to it.
std::string text_property(int id, std::string_view value) {
    return property_entry(id, CodePage::windows().encode(value) + '\0');
}

/// The properties of an object by their ids, with their bytes.
std::vector<std::pair<int, std::string>> properties_of(const Record& object) {
    std::vector<std::pair<int, std::string>> all;
    const Bytes memo = object.bytes("property");
    for (ByteReader reader(memo.data, object.schema().source()); reader.remaining() > 0;) {
        const std::size_t size = reader.take_le<std::uint32_t>();
        // The id is the third byte, after the two that are skipped. It is read as unsigned, so
        // that an id above 127 does not turn negative.
        const int id = static_cast<unsigned char>(reader.take(3)[2]);
        all.emplace_back(id, reader.take(size - property_head_size));
    }
    return all;
}

// The first entry with the id wins. A missing property reads as the empty text, so callers cannot
// tell the two apart.
std::string text_of(const Record& object, int id) {
    for (const auto& [each, bytes] : properties_of(object)) {
        if (each == id) return object.schema().code_page().decode(until_nul(bytes));
    }
    return {};
}

/// Whether a row is a live object of that type, under that parent when one is given.
class IsObject {
public:
    // Finds the field positions once, not for each row. The type is kept as a view, so its text
    // must outlive this object.
    IsObject(const Schema& schema, std::string_view type, std::optional<std::int64_t> parent)
        : type_field_(schema.position("objecttype")),
          parent_field_(schema.position("parentid")),
          type_(type),
          parent_(parent) {}

    bool operator()(const Record& row) const {
        // Comparing only the start of the field passes over the blanks that fill it. An empty type
        // therefore meets objects of every type, which `remove_table` relies on.
        return !row.deleted() && row.raw(type_field_).starts_with(type_) &&
               (!parent_ || row.integer(parent_field_) == *parent_);
    }

private:
    std::size_t type_field_;
    std::size_t parent_field_;
    std::string_view type_;
    std::optional<std::int64_t> parent_;
};

// Names leave the catalogue in lower case, so they can serve as map keys and be compared with each
// other.
std::string name_of(const Record& object) {
    return text::lower(object.trimmed("objectname"));
}

std::int64_t id_of(const Record& object) {
    return object.integer("objectid");
}

}  // namespace

Container::Container(std::shared_ptr<Table> catalogue) : catalogue_(std::move(catalogue)) {
    const Record blank = catalogue_->blank();
    if (!blank.has("objectid", Type::number) || !blank.has("parentid", Type::number) ||
        !blank.has("objecttype", Type::text) || !blank.has("objectname", Type::text) ||
        !blank.has("property", Type::text) || !blank.has("riinfo", Type::text)) {
        fail(Errc::damaged_container, "{} is not a database container", path());
    }
}

void Container::create(const Storage& storage, const std::string& path) {
    TableDraft draft(storage, path,
                     Schema(parse_fields("objectid I, parentid I, objecttype C(10), objectname C(128), "
                                         "property M NOCPTRANS, code M NOCPTRANS, riinfo C(6), user M")));
    // Both expressions and filters are ones that `orders_by` accepts, so lookups in a new
    // container can use these tags. A change here has to be matched in `by_name` and `by_parent`.
    draft.table().add_tag(
        {"objectname", "STR(parentid)+objecttype+LOWER(objectname)", TagKind::regular, ".NOT.DELETED()"});
    draft.table().add_tag({"objecttype", "STR(parentid)+objecttype", TagKind::regular, ".NOT.DELETED()"});

    // The pointer shares ownership with an empty one, so it owns nothing and deletes nothing. The
    // draft keeps its table and has to outlive this container.
    Container container(std::shared_ptr<Table>(std::shared_ptr<Table>(), &draft.table()));
    std::string version;
    append_be<std::uint32_t>(version, 10);
    // Has to be the first object added: it names `database_id` as its own parent before any row
    // exists, and only the first row gets that id.
    container.add_object("Database", database_id, "Database", property_entry(property::version, version));
    for (const char* name : {"TransactionLog", "StoredProceduresSource", "StoredProceduresObject",
                             "StoredProceduresDependencies"}) {
        container.add_object("Database", database_id, name, "");
    }
    // Comes last, when the catalogue already holds its tags and its first objects.
    draft.put_in_place();
}

const std::string& Container::path() const {
    return catalogue_->path();
}

std::string Container::name() const {
    return text::upper(path::stem(path()));
}

std::vector<Record> Container::objects(std::string_view type, std::optional<std::int64_t> parent) const {
    const IsObject is_meant(catalogue_->schema(), type, parent);
    // The catalogue's tags hold the objects of one parent and type together.
    if (parent && !type.empty()) {
        if (std::optional<std::vector<Record>> keyed = keyed_as(by_parent, probe(type, *parent, ""))) {
            // The rows are tested again, because a tag without a filter can hold deleted ones too.
            // An empty result still counts as an answer here; the scan below runs only when no tag
            // fits.
            std::erase_if(*keyed, std::not_fn(is_meant));
            return std::move(*keyed);
        }
    }
    std::vector<Record> found;
    catalogue_->for_each([&](const Record& row) {
        if (is_meant(row)) found.push_back(row);
    });
    return found;
}

std::optional<Record> Container::object(std::string_view type, std::int64_t parent,
                                        std::string_view name) const {
    const IsObject is_meant(catalogue_->schema(), type, parent);
    // Takes the first live object whose name matches without regard to case, whichever way the
    // rows were gathered.
    const auto named = [&](const std::vector<Record>& rows) -> std::optional<Record> {
        for (const Record& each : rows) {
            if (is_meant(each) &&
                text::equal_ignoring_case(each.trimmed("objectname"), text::trim_view(name)))
                return each;
        }
        return std::nullopt;
    };
    if (const std::optional<std::vector<Record>> keyed = keyed_as(by_name, probe(type, parent, name))) {
        if (std::optional<Record> found = named(*keyed)) return found;
    }
    // The name's tag folds its case in its own way, and another program may have left it behind: what it does
    // not find, the objects of the parent may still hold.
    return named(objects(type, parent));
}

// The row is never appended. It lets a tag work out the wanted key with its own expression, so the
// key has the form of the stored ones.
Record Container::probe(std::string_view type, std::int64_t parent, std::string_view name) const {
    Record probe = catalogue_->blank();
    probe.assign("parentid", parent);
    probe.assign("objecttype", type);
    probe.assign("objectname", text::trim_view(name));
    return probe;
}

// Returns nothing when no tag has the expression, but an empty list when a tag has it and holds no
// such key. `objects` treats these two cases differently.
std::optional<std::vector<Record>> Container::keyed_as(std::string_view expression,
                                                       const Record& probe) const {
    const Table::Reading reading(*catalogue_);
    Indexes& indexes = catalogue_->indexes();
    for (std::size_t tag = 0; tag < indexes.size(); ++tag) {
        const Key* key = indexes.find_key(tag);
        if (key == nullptr || !orders_by(key->header(), expression)) continue;
        const std::string wanted = key->of(probe);
        std::vector<std::uint32_t> records;
        // Starts at the wanted key and stops at the first one that differs, which gathers all the
        // records with equal keys. The rows are fetched only after the walk has ended.
        indexes.file().ascend(tag, wanted, 0, [&](std::string_view found, std::uint32_t record) {
            if (found != wanted) return false;
            records.push_back(record);
            return true;
        });
        std::vector<Record> rows;
        rows.reserve(records.size());
        for (const std::uint32_t record : records) rows.push_back(catalogue_->fetch(record));
        return rows;
    }
    return std::nullopt;
}

Record Container::table_object(std::string_view name) const {
    std::optional<Record> found = object("Table", database_id, name);
    if (!found) fail(Errc::not_in_container, "{} has no table {}", path(), name);
    return std::move(*found);
}

// The new id is one above the greater of the last row's id and the row count. With 8 rows left
// after packing and a last id of 12 it is 13; with 20 rows and a last id of 5 it is 21. Looking at
// the last row alone is enough as long as rows are only ever appended with rising ids.
std::int64_t Container::add_object(std::string_view type, std::int64_t parent, std::string_view name,
                                   const std::string& properties, std::string_view rules) {
    Table::Writing writing(*catalogue_);
    // Ids rise with the rows, also in a container that was packed.
    const std::int64_t id =
        catalogue_->count() == 0
            ? 1
            : std::max(id_of(catalogue_->fetch(catalogue_->count())), catalogue_->count()) + 1;
    Record row = catalogue_->blank();
    row.assign("objectid", id);
    row.assign("parentid", parent);
    row.assign("objecttype", type);
    // A name too long for the field is an error here, since a shortened one would no longer be
    // found under the name the caller knows.
    row.assign("objectname", name, LongText::fail);
    row.assign("property", Bytes{properties});
    row.assign("riinfo", rules);
    catalogue_->append(row);
    writing.commit();
    return id;
}

// Rebuilds the whole memo: the new entry first, then the others in their old order. An empty value
// leaves the entry out, which removes the property. The new row starts from the caller's copy, and
// that copy stays as it was, so a second call with it would start from the old properties.
void Container::set_property(const Record& object, int id, std::string_view value) {
    // Spares the write when nothing changes, also when a property that is not there is to be
    // removed.
    if (text_of(object, id) == value) return;
    std::string memo = value.empty() ? "" : text_property(id, value);
    for (const auto& [each, bytes] : properties_of(object)) {
        if (each != id) memo += property_entry(each, bytes);
    }
    Record changed = object;
    changed.assign("property", Bytes{memo});
    catalogue_->update(object, changed);
}

// Only marks the row as deleted. It still counts in the catalogue, so the ids given out later keep
// rising.
void Container::remove_object(const Record& object) {
    Record changed = object;
    changed.set_deleted(true);
    catalogue_->update(object, changed);
}

// When a step throws, neither the commit nor the sync is reached. The sync follows the commit, so
// it covers the finished change.
void Container::change(const std::function<void()>& steps) {
    Table::Writing writing(*catalogue_);
    steps();
    writing.commit();
    catalogue_->sync();
}

Container::TableEntry Container::entry_of(const Record& table) const {
    // `add_table` stores the path relative to the container's directory, so it is resolved from
    // there and not from the current directory.
    const std::string stored = text_of(table, property::path);
    return {name_of(table), stored,
            catalogue_->storage().files.full(path::seen_from(path::directory(path()), stored)), id_of(table)};
}

std::vector<Container::TableEntry> Container::tables() const {
    std::vector<TableEntry> entries;
    for (const Record& each : objects("Table")) entries.push_back(entry_of(each));
    return entries;
}

std::optional<Container::TableEntry> Container::table(std::string_view name) const {
    const std::optional<Record> found = object("Table", database_id, name);
    return found ? std::optional(entry_of(*found)) : std::nullopt;
}

std::optional<Container::TableEntry> Container::table_at(const std::string& file) const {
    const host::Files& files = catalogue_->storage().files;
    // A table is nearly always named after its file.
    std::optional<TableEntry> namesake = table(path::stem(file));
    // The name alone proves nothing, as a file in another directory can share it. Comparing the
    // path texts first spares asking the file system in the plain case.
    if (namesake &&
        (text::equal_ignoring_case(namesake->path, file) || files.same_place(namesake->path, file)))
        return namesake;
    // Reached for tables whose name differs from their file's, and for files that merely share a
    // table's name.
    for (const TableEntry& entry : tables()) {
        if (files.same_place(entry.path, file)) return entry;
    }
    return std::nullopt;
}

void Container::add_table(const std::string& file, const Schema& schema) {
    change([&] {
        const std::string name = text::lower(path::stem(file));
        // Clears an earlier table of this name with its fields, tags and relations, so that no
        // name stands twice. An unknown name is no error there.
        remove_table(name);
        const std::int64_t id =
            add_object("Table", database_id, name,
                       property_entry(property::kind, {&local_table, 1}) +
                           text_property(property::path, path::relative(path::directory(path()), file)));
        // Added in the order of the schema, so the ids of the fields rise with their positions.
        for (const Field& field : schema.fields()) add_object("Field", id, field.name, "");
    });
}

void Container::remove_table(std::string_view name) {
    change([&] {
        const std::optional<Record> found = object("Table", database_id, name);
        if (!found) return;
        // Needs the table's object to be still live, as it looks the table up by name and throws
        // when it is gone.
        forget_tags(name, std::nullopt);
        for (const Record& part : objects("", id_of(*found))) remove_object(part);
        // Read again instead of using `found`, because `forget_tags` may have rewritten the row to
        // clear its primary tag.
        remove_object(table_object(name));
    });
}

std::vector<std::string> Container::field_names(const TableEntry& table) const {
    std::vector<std::string> names;
    for (const Record& field : objects("Field", table.id)) names.push_back(name_of(field));
    return names;
}

// Replaces the field objects and carries their properties over. `old_names` gives, for each
// position of the new schema, the lower-case name the field had before: for a field renamed from
// "city" to "town" it holds "city", and the caption survives. It needs an entry for every field.
void Container::set_fields(std::string_view table, const Schema& schema,
                           const std::vector<std::string>& old_names) {
    change([&] {
        const std::int64_t id = id_of(table_object(table));
        std::map<std::string, std::string> properties;
        for (const Record& field : objects("Field", id)) {
            properties[name_of(field)] = field.bytes("property").data;
            remove_object(field);
        }
        for (std::size_t position = 0; position < schema.size(); ++position) {
            // A name that no old field had yields an empty entry from the map, so a new field
            // starts without properties.
            add_object("Field", id, schema[position].name, properties[old_names[position]]);
        }
    });
}

// An unknown table or field gives an empty caption, not an error.
std::string Container::caption(std::string_view table, std::string_view field) const {
    const std::optional<Record> owner = object("Table", database_id, table);
    const std::optional<Record> found = owner ? object("Field", id_of(*owner), field) : std::nullopt;
    return found ? text_of(*found, property::caption) : "";
}

void Container::set_captions(std::string_view table, const Values& captions) {
    change([&] {
        for (const Record& field : objects("Field", id_of(table_object(table)))) {
            // Fields that are not named in `captions` keep theirs, while an empty caption removes
            // the stored one.
            if (const Value* caption = captions.find(name_of(field)))
                set_property(field, property::caption, caption->text());
        }
    });
}

std::string Container::primary_tag(std::string_view table) const {
    return text_of(table_object(table), property::primary_tag);
}

// Replaces the tag's object, if there is one, and keeps the owner's primary tag in step.
void Container::note_tag(std::string_view table, std::string_view tag, bool candidate, bool primary) {
    change([&] {
        const Record owner = table_object(table);
        if (const std::optional<Record> old = object("Index", id_of(owner), tag)) remove_object(*old);
        const char flag = candidate ? 1 : 0;
        add_object("Index", id_of(owner), text::lower(tag), property_entry(property::candidate, {&flag, 1}));
        // Noting the present primary tag without `primary` clears the mark. If "id" is primary,
        // noting "id" as an ordinary tag removes it, but noting "name" leaves it alone.
        if (primary || text::equal_ignoring_case(text_of(owner, property::primary_tag), tag)) {
            set_property(owner, property::primary_tag, primary ? text::lower(tag) : "");
        }
    });
}

// Without `only`, every tag of the table is meant. Relations go together with the tags they rest
// on, at either end.
void Container::forget_tags(std::string_view table, const std::optional<std::string>& only) {
    const auto is_meant = [&](const std::string& tag) {
        return !only || text::equal_ignoring_case(tag, *only);
    };
    change([&] {
        const Record owner = table_object(table);
        for (const Record& index : objects("Index", id_of(owner))) {
            if (is_meant(name_of(index))) remove_object(index);
        }
        // Goes through the relations of all tables, because this table can also be the parent in a
        // relation that is stored under another table.
        for (const Record& relation : objects("Relation")) {
            const bool from_it = relation.integer("parentid") == id_of(owner) &&
                                 is_meant(text_of(relation, property::child_tag));
            const bool to_it =
                text::equal_ignoring_case(text_of(relation, property::parent_table), name_of(owner)) &&
                is_meant(text_of(relation, property::parent_tag));
            if (from_it || to_it) remove_object(relation);
        }
        if (is_meant(text_of(owner, property::primary_tag))) set_property(owner, property::primary_tag, "");
    });
}

std::vector<Relation> Container::relations() const {
    // Gathered once, so that naming a relation's child table needs no search. An id without a live
    // table gives an empty name.
    std::map<std::int64_t, std::string> table_names;
    for (const Record& each : objects("Table")) table_names[id_of(each)] = name_of(each);

    std::vector<Relation> all;
    for (const Record& each : objects("Relation")) {
        all.push_back({.child_table = table_names[each.integer("parentid")],
                       .child_tag = text::lower(text_of(each, property::child_tag)),
                       .parent_table = text::lower(text_of(each, property::parent_table)),
                       .parent_tag = text::lower(text_of(each, property::parent_tag)),
                       .rules = each.trimmed("riinfo")});
    }
    return all;
}

void Container::add_relation(const Relation& relation) {
    // Checks that the table and its tag both exist, throwing otherwise, and returns the table's
    // id.
    const auto owner_of_tag = [this](const std::string& table, const std::string& tag) {
        const std::int64_t id = id_of(table_object(table));
        if (!object("Index", id, tag))
            fail(Errc::unknown_tag, "Table {} of {} has no tag {}", table, path(), tag);
        return id;
    };
    change([&] {
        // Called for its check alone. Both ends are checked before any old relation is removed.
        owner_of_tag(relation.parent_table, relation.parent_tag);
        const std::int64_t child = owner_of_tag(relation.child_table, relation.child_tag);
        // A child tag carries one relation, so a new one takes the place of the old, even if that
        // led to another parent table.
        for (const Record& old : objects("Relation", child)) {
            if (text::equal_ignoring_case(text_of(old, property::child_tag), relation.child_tag))
                remove_object(old);
        }
        add_object("Relation", child, "Relation " + text::lower(relation.child_tag),
                   text_property(property::child_tag, text::lower(relation.child_tag)) +
                       text_property(property::parent_table, text::lower(relation.parent_table)) +
                       text_property(property::parent_tag, text::lower(relation.parent_tag)),
                   relation.rules);
    });
}

// Nothing means that there is no such view; a view without a stored statement gives an empty text.
std::optional<std::string> Container::view(std::string_view name) const {
    const std::optional<Record> found = object("View", database_id, name);
    return found ? std::optional(text_of(*found, property::statement)) : std::nullopt;
}

void Container::define_view(std::string_view name, std::string_view statement) {
    change([&] {
        // Removing the old definition first makes this serve for new and changed views alike, with
        // one live object to a name.
        if (const std::optional<Record> old = object("View", database_id, name)) remove_object(*old);
        add_object(
            "View", database_id, text::lower(name),
            property_entry(property::kind, {&local_view, 1}) + text_property(property::statement, statement));
    });
}

}  // namespace virmo::db
