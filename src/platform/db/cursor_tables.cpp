// Tags, and the operations that copy or rebuild a whole table.

#include <algorithm>

#include "platform/db/change.h"
#include "platform/db/indexes.h"
#include "platform/db/integrity.h"
#include "platform/db/scan.h"
#include "platform/db/table_draft.h"

namespace virmo::db {
namespace {

/// The expression with one field called otherwise. Texts in quotes and names of functions stay.
std::string with_field_renamed(std::string_view expression,
                               const std::map<std::string, std::string>& new_names) {
    // The character is tested behind an underscore, so that one which may stand inside a name but
    // not begin it, such as a digit, counts too.
    const auto in_name = [](char c) { return text::is_identifier(std::string{'_', c}); };
    std::string result;
    while (!expression.empty()) {
        // The text is cut into words that are looked up one by one. With `name` now called
        // `title`, `upper(name) = 'name'` becomes `upper(title) = 'name'`.
        std::size_t length =
            std::find_if_not(expression.begin(), expression.end(), in_name) - expression.begin();
        // A quoted text is taken as one word with both its quotes, so it never matches a field
        // name. When the closing quote is missing, `find` gives npos and the minimum takes all
        // that is left.
        if (expression[0] == '"' || expression[0] == '\'')
            length = std::min(expression.find(expression[0], 1), expression.size() - 1) + 1;
        // A blank or an operator has length 0; one character is taken all the same, or the loop
        // would never end.
        const std::string_view word = expression.substr(0, std::max<std::size_t>(length, 1));
        expression.remove_prefix(word.size());

        const auto renamed = new_names.find(text::lower(word));
        // The word is already removed, so `expression` begins with what follows it. An opening
        // bracket there, even after blanks, marks a function that merely shares the field's name.
        result += renamed != new_names.end() && !text::trim_view(expression).starts_with('(')
                      ? renamed->second
                      : word;
    }
    return result;
}

/// Whether every old field that the tag reads has a successor.
bool survives(const Tag& tag, const Schema& old, const std::map<std::string, std::string>& new_names) {
    for (const std::string& expression : {tag.expression, tag.filter}) {
        if (expression.empty()) continue;
        // `new_names` must hold the unchanged fields too, as names that lead to themselves;
        // otherwise a tag on such a field would count as lost.
        for (const std::string& name : fields_in(expr::parse(expression), old)) {
            if (!new_names.contains(name)) return false;
        }
    }
    return true;
}

/// A free table knows its fields only by their short names.
Schema with_short_names(const Schema& schema) {
    Fields fields = schema.fields();
    // The order of the fields stays, so positions found with the long names hold for this schema
    // too.
    for (std::size_t position = 0; position < fields.size(); ++position)
        fields[position].name = schema.short_name(position);
    return Schema(fields, schema.code_page(), schema.generation());
}

/// For each new field, the name of the old one whose values it takes, or the empty text.
std::vector<std::string> predecessors_of(const Schema& successor, const Schema& old,
                                         const RowMapper& mapper) {
    std::vector<std::string> names(successor.size());
    for (std::size_t position = 0; position < names.size(); ++position) {
        if (const std::optional<std::size_t> source = mapper.source_of(position))
            names[position] = old[*source].name;
    }
    return names;
}

// What becomes of the tags in a new structure: those to be built again, already in the new field
// names, and the names of those that lost a field.
struct CarriedTags {
    std::vector<Tag> kept;
    std::vector<std::string> dropped;
};

// Sorts the tags by whether their fields live on and rewrites the expressions of those that stay.
// `predecessors` runs parallel to the fields of `successor`, with an empty text for a field that
// has no old one.
CarriedTags carry_over(std::vector<Tag> tags, const Schema& old, const Schema& successor,
                       const std::vector<std::string>& predecessors) {
    std::map<std::string, std::string> new_names;
    for (std::size_t position = 0; position < predecessors.size(); ++position) {
        // When two new fields take their values from the same old one, `emplace` keeps the first,
        // and the tags follow that one.
        if (!predecessors[position].empty())
            new_names.emplace(predecessors[position], successor[position].name);
    }
    // Only real renames are put into the expressions. A field that keeps its name would otherwise
    // be written over with the schema's spelling, and the text of a tag would change for nothing.
    std::map<std::string, std::string> changed_names = new_names;
    std::erase_if(changed_names, [](const auto& names) { return names.first == names.second; });

    CarriedTags carried;
    for (Tag& tag : tags) {
        if (!survives(tag, old, new_names)) {
            carried.dropped.push_back(tag.name);
            continue;
        }
        tag.expression = with_field_renamed(tag.expression, changed_names);
        tag.filter = with_field_renamed(tag.filter, changed_names);
        carried.kept.push_back(std::move(tag));
    }
    return carried;
}

}  // namespace

// Needs a container; callers test `container_` first. The table is looked up by its path, since an
// alias may differ from the name.
std::string Cursor::name_in_container() const {
    const std::optional<Container::TableEntry> entry = container_->table_at(path());
    if (!entry) fail(Errc::not_in_container, "{} is no table of {}", path(), container_->path());
    return entry->name;
}

// Comes first in every operation that rebuilds the table or changes its tags. A row buffer of this
// cursor is committed on the way. The other cursors on the same table are not committed but must
// have no changes, because their buffers refer to rows by numbers that a rebuild may give to
// others.
void Cursor::prepare_structure_change() {
    leave_row();
    table_->require_exclusive();
    for (const Cursor* each : session_.cursors_) {
        if (each->table_ == table_ && each->has_changes()) {
            fail(Errc::uncommitted_changes, "The buffer of {} holds uncommitted changes", each->alias_);
        }
    }
    // Dropped because it was made for the old structure; `cascades` makes it again at the next
    // write.
    integrity_.reset();
}

// The index gives a primary tag as a candidate one. Only the container knows which it is, so its
// name is compared here; a free table therefore has no tag raised to primary.
std::vector<Tag> Cursor::tags() const {
    const Table::Reading reading(*table_);
    std::vector<Tag> all = table_->indexes().tags();
    const std::string primary = container_ ? text::upper(container_->primary_tag(name_in_container())) : "";
    for (Tag& tag : all) {
        if (tag.kind == TagKind::candidate && tag.name == primary) tag.kind = TagKind::primary;
    }
    return all;
}

// The table comes first: when it refuses the tag, for instance because values repeat, the
// container has noted nothing.
void Cursor::add_tag(const Tag& tag) {
    prepare_structure_change();
    table_->add_tag(tag);
    if (container_) {
        const bool primary = tag.kind == TagKind::primary;
        // The name is cut to 10 characters, so that the container notes the same name here as
        // `drop_tag` later forgets. A primary tag is noted as a candidate as well.
        container_->note_tag(name_in_container(), text::left(tag.name, 10),
                             primary || tag.kind == TagKind::candidate, primary);
    }
    session_.resume_cursors_of(*table_);
}

void Cursor::drop_tag(std::string_view name) {
    prepare_structure_change();
    table_->drop_tag(name);
    if (container_) container_->forget_tags(name_in_container(), text::left(name, 10));
    session_.resume_cursors_of(*table_);
}

// Without a name, `forget_tags` is told to forget every tag of the table.
void Cursor::drop_all_tags() {
    prepare_structure_change();
    table_->drop_all_tags();
    if (container_) container_->forget_tags(name_in_container(), std::nullopt);
    session_.resume_cursors_of(*table_);
}

// Copies the chosen rows with their deletion marks and gives their number. There are three ways,
// the fastest first: whole runs of stored bytes, the bytes of a single row, and a row mapped field
// by field. Nothing counts as written before `commit` at the end.
std::int64_t Cursor::copy_rows(const Where& where, Table& target, const RowMapper& mapper,
                               std::string* memory) const {
    Table::Writing writing(target);
    const Record blank = target.blank();
    Record row = blank;
    // Rows of the same layout go over as they are stored, in runs as they were read, unless a byte of theirs
    // must change.
    const bool as_stored = mapper.fills_whole_row() && target.appends_images();
    const auto length = static_cast<std::int64_t>(blank.image().size());
    std::int64_t total = 0;
    Scan rows(*this, where, {.to_the_end = true, .memory = memory});
    while (true) {
        // An empty run does not mean the end, only that the next row must be taken singly; `next`
        // decides whether there is one.
        if (const std::string_view run = as_stored ? rows.next_run() : std::string_view(); !run.empty()) {
            target.append_images(run);
            // A run holds whole rows: 300 bytes at a row length of 100 add 3.
            total += std::ssize(run) / length;
            continue;
        }
        const Record* source = rows.next();
        if (source == nullptr) break;
        ++total;
        // The first byte is the deletion mark. A row with anything but a blank or a star there is
        // not taken over as it is, but goes through the mapping below, where `set_deleted` writes
        // a proper mark.
        if (const std::string& image = source->image(); as_stored && (image[0] == ' ' || image[0] == '*')) {
            target.append_images(image);
            continue;
        }
        // `row` is used again for each source row. Fields that the mapper does not fill would keep
        // the values of the row before, so the whole row is made blank first.
        if (!mapper.fills_whole_row()) row.load(0, blank.image());
        mapper.map(*source, row);
        row.set_deleted(source->deleted());
        target.append(row);
    }
    writing.commit();
    return total;
}

// Hands the counters of this table over to the new one. It concerns fields that count in both; a
// field that begins to count only in the new table keeps the start its own definition gives.
void Cursor::continue_counting(Table& target, const RowMapper& mapper) const {
    Table::Writing writing(target);
    for (std::size_t position = 0; position < target.schema().size(); ++position) {
        const std::optional<std::size_t> own =
            target.schema()[position].step > 0 ? mapper.source_of(position) : std::nullopt;
        if (own && schema()[*own].step > 0) target.continue_counting(position, *table_, *own);
    }
    writing.commit();
}

Schema Cursor::schema_of_copy(FileFormat format) const {
    // Mostly the copy has the table's own form, and the table's layout.
    const bool counts =
        std::ranges::any_of(schema().fields(), [](const Field& field) { return field.step > 0; });
    // All three must hold. A table with a counting field gets a schema of its own even in the same
    // form, because the step has to go.
    if (format.generation == schema().generation() && format.code_page == schema().code_page().number() &&
        !counts)
        return schema();
    Fields fields =
        format.generation == Generation::older ? older_fields(schema().fields()) : schema().fields();
    // The copy holds the numbers as they are, a 0 too.
    for (Field& field : fields) field.step = 0;
    return Schema(fields, CodePage::numbered(format.code_page), format.generation);
}

// The file takes its place only after the last row was copied. When a row fails, for example on a
// text that is too long, `put_in_place` is not reached.
std::int64_t Cursor::copy_to(std::string_view path, const Where& where, FileFormat format) const {
    const Schema copy = schema_of_copy(format);
    TableDraft draft(session_.storage, session_.new_table_path(path), copy);
    const std::int64_t total = copy_rows(where, draft.table(), RowMapper(schema(), copy, LongText::fail));
    draft.put_in_place();
    return total;
}

// The common way of all rebuilding: a draft beside the table is filled, given its tags and then
// exchanged for it. `fill` may read the old table, which stands untouched until `replace`. Callers
// must have called `prepare_structure_change`.
void Cursor::rewrite(const Schema& successor, const std::vector<Tag>& kept_tags,
                     const std::function<void(Table&)>& fill) {
    TableDraft draft(session_.storage, path(), successor, table_->header().container_link);
    fill(draft.table());
    // Tags are added after the rows, and before the exchange: a key that turns out not unique
    // throws while the old table is still in place.
    for (const Tag& tag : kept_tags) draft.table().add_tag(tag);

    // Set up before `replace` so that it also runs when that throws. Each cursor of the session on
    // this table is brought back into a usable state, not only this one. Sort orders and the
    // numbers of appended rows are dropped, as they point to rows of the old file.
    const Finally resume([this] {
        session_.note_files_of(table_);
        for (Cursor* each : session_.cursors_) {
            if (each->table_ != table_) continue;
            each->sorted_.reset();
            each->appended_.clear();
            each->resume();
            // Its filter may read a field that is gone.
            attempt([&] { each->top(); });
        }
    });
    draft.replace(*table_);
}

// Source and target may be the same cursor, since the rows go into the draft while the old table
// is still being read. The counters come from this table and not from the source, which is why
// they have a mapper of their own, from the schema to itself.
void Cursor::refill(const Cursor& source, const Where& where, LongText long_text) {
    prepare_structure_change();
    rewrite(schema(), tags(), [&](Table& successor) {
        continue_counting(successor, RowMapper(schema(), schema(), long_text));
        source.copy_rows(where, successor, RowMapper(source.schema(), schema(), long_text));
    });
}

// Rows after a removed one get lower numbers, so a record number kept from before may mean another
// row afterwards.
void Cursor::pack() {
    refill(*this, whole_table() && without_deleted());
}

// The same rebuilding as `refill` without the rows. The counters are carried over, so numbering
// does not begin again.
void Cursor::clear() {
    prepare_structure_change();
    rewrite(schema(), tags(), [&](Table& successor) {
        continue_counting(successor, RowMapper(schema(), schema(), LongText::fail));
    });
}

void Cursor::requery() {
    if (!origin_) fail(Errc::invalid_argument, "{} is neither a view nor a server cursor", alias_);
    // Must come before the preparation, which would commit a row buffer, and so write it to the
    // origin, and would refuse changes in a table buffer.
    revert();
    prepare_structure_change();
    rewrite(schema(), tags(), [&](Table& successor) {
        Table::Writing writing(successor);
        const Record blank = successor.blank();
        Record row = blank;
        // Fetching happens while the draft is filled, so a failed fetch leaves the old rows in
        // place. Values are matched to fields by position.
        origin_->fetch([&](std::span<const Value> values) {
            row.load(0, blank.image());
            for (std::size_t position = 0; position < values.size(); ++position) {
                // A null for a field that takes none is passed over, and the field stays blank
                // from the `load` above.
                if (!values[position].is_null() || schema()[position].nullable)
                    row.assign(position, values[position], LongText::fail);
            }
            successor.append(row);
        });
        writing.commit();
    });
}

// The one way in which fields change; the four methods below only prepare its list. A new field
// without an old one of its name, or one given in `old_names`, starts blank.
void Cursor::restructure(const Fields& fields, const std::map<std::string, std::string>& old_names,
                         LongText long_text) {
    prepare_structure_change();
    Schema successor(fields, schema().code_page(), schema().generation());
    std::map<std::string, std::string> renamed;
    // Keyed by the new name in lower case, with the old name as the value.
    for (const auto& [name, old_name] : old_names) renamed[text::lower(name)] = old_name;
    const RowMapper mapper(schema(), successor, long_text, renamed);
    // Only after the mapper was made, which needs the long names to find the old fields. From here
    // on positions connect the two, and shortening the names does not move them.
    if (!container_ && !path().empty()) successor = with_short_names(successor);
    const std::vector<std::string> predecessors = predecessors_of(successor, schema(), mapper);
    const CarriedTags carried = carry_over(tags(), schema(), successor, predecessors);

    rewrite(successor, carried.kept, [&](Table& table) {
        continue_counting(table, mapper);
        // Deleted rows and those outside the filter are taken too; a change of structure must lose
        // none.
        copy_rows(whole_table() && with_deleted(), table, mapper);
    });
    if (!container_) return;
    // The container learns of the new fields only when the table is in place. If the rewrite
    // throws, its entry still fits the old table.
    container_->set_fields(name_in_container(), successor, predecessors);
    for (const std::string& tag : carried.dropped) container_->forget_tags(name_in_container(), tag);
}

// Added at the end, so the positions of the existing fields stay.
void Cursor::add_field(const Field& field) {
    Fields fields = schema().fields();
    fields.push_back(field);
    restructure(fields);
}

// The field is found by its name and keeps its place, so this cannot rename; `rename_field` does
// that.
void Cursor::change_field(const Field& field, LongText long_text) {
    Fields fields = schema().fields();
    fields[schema().position(field.name)] = field;
    restructure(fields, {}, long_text);
}

void Cursor::rename_field(std::string_view from, std::string_view to) {
    Fields fields = schema().fields();
    fields[schema().position(from)].name = to;
    // The pair tells where the values come from. Without it the new name would match no old field:
    // the column would come out blank and its tags would be dropped.
    restructure(fields, {{std::string(to), std::string(from)}});
}

// The missing field has no successor, so `carry_over` drops the tags that read it.
void Cursor::drop_field(std::string_view name) {
    Fields fields = schema().fields();
    fields.erase(fields.begin() + static_cast<std::ptrdiff_t>(schema().position(name)));
    restructure(fields);
}

}  // namespace virmo::db
