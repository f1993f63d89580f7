/*
 * Saves the indexes and relations of the current database in a list file beside it and rebuilds
 * them from that file. `vytvorzoznamindexov` gathers a row for each tag in the cursor curMetadata
 * and copies it to the file; `preindexuj` opens the file under the same alias, strips the listed
 * tables of their tags and lets `rebuildindex` make them again, row by row. Both first need the
 * paths that `find_database` sets. Work runs in `step`, which turns an error into the text
 * `ctextchyby`, so one bad table or tag does not stop the others.
 */
#include "companydata/index.h"

#include <algorithm>

#include "companydata/structure.h"

namespace virmo::companydata {
namespace {

namespace path = host::path;
using db::TagKind;

// Used both for the list being gathered and for the saved one, so `vytvorcursor` gives whichever
// is open.
constexpr std::string_view list_alias = "curMetadata";
constexpr std::string_view list_fields =
    "TableName C(128), TablePath C(128), TagNumber N(3), TagName C(10), TagType C(10), TagAD C(10), "
    "TagExpress C(128), TagFor C(128), RelParTbl C(128), RelParTag C(10), RelRefUDI C(6)";
// Must equal the widths of TagExpress and TagFor. A text of 128 characters is still listed whole,
// one of 129 is not.
constexpr std::size_t longest_listed_expression = 128;

// Read in both directions, to write a list and to read it. FOREIGN is absent because it is no kind
// of tag: it marks a regular tag on which a relation rests.
constexpr std::pair<TagKind, std::string_view> tag_types[] = {{TagKind::primary, "PRIMARY"},
                                                              {TagKind::candidate, "CANDIDATE"},
                                                              {TagKind::unique, "UNIQUE"},
                                                              {TagKind::regular, "REGULAR"}};

bool is_too_long_to_list(const db::Tag& tag) {
    return std::max(text::length(tag.expression), text::length(tag.filter)) > longest_listed_expression;
}

bool is_foreign(const db::Row& listed) {
    return text::starts_ignoring_case(listed.trimmed("TagType"), "FOREIGN");
}

db::Tag tag_of(const db::Row& listed) {
    db::Tag tag{.name = listed.trimmed("TagName"), .expression = listed.trimmed("TagExpress")};
    for (const auto& [kind, name] : tag_types) {
        // FOREIGN matches none of the names, so such a tag keeps the default kind.
        if (text::equal_ignoring_case(listed.trimmed("TagType"), name)) tag.kind = kind;
    }
    // Only unique and regular tags take a filter and a direction from the list; the others are
    // made from name and expression alone.
    const bool is_key = tag.kind == TagKind::primary || tag.kind == TagKind::candidate || is_foreign(listed);
    if (!is_key) {
        tag.filter = listed.trimmed("TagFor");
        tag.descending = text::starts_ignoring_case(listed.trimmed("TagAD"), "DESC");
    }
    return tag;
}

std::string activity_of(const db::Row& listed) {
    const std::string table = listed.trimmed("TableName");
    if (is_foreign(listed))
        return fmt::format("Vytváram väzbu tabuľky {} s tabuľkou {}", table, listed.trimmed("RelParTbl"));
    return fmt::format("Indexujem - {}{} tabuľky {}",
                       tag_of(listed).kind == TagKind::primary ? "primárny kľúč " : "",
                       listed.trimmed("TagName"), table);
}

/// The list holds only the beginning of a long expression, so such a tag stays as the one record of itself.
void drop_listable_tags(db::Cursor& table) {
    std::vector<db::Tag> tags;
    // When the tags cannot be read, the list stays empty, no tag counts as too long, and all are
    // dropped.
    attempt([&] { tags = table.tags(); });
    if (std::ranges::none_of(tags, is_too_long_to_list)) return table.drop_all_tags();
    for (const db::Tag& tag : tags) {
        if (!is_too_long_to_list(tag)) table.drop_tag(tag.name);
    }
}

// Makes `primkey` equal to the record number in every row. A table without a numeric field of that
// name is left alone.
void renumber(db::Cursor& table) {
    if (!table.has("primkey", Type::number)) return;
    // Deleted rows take part too: they occupy record numbers, and leaving them out of the copy
    // would shift the rows behind them.
    const db::Where all = db::whole_table() && db::with_deleted();
    const db::Where misnumbered =
        all && db::where([position = table.schema().position("primkey")](const db::Row& row) {
            return row.number(position) != row.record();
        });
    // `rebuildindex` calls this for every tag, so a table that is already in order must cost no
    // rewriting.
    if (!table.first(misnumbered)) return;

    // Aside, because half-way through two rows may have one number, which a key on it would refuse.
    const std::unique_ptr<db::Cursor> copy = table.session().make_copy(table, all);
    // The copy has the same fields and the same records in the same places, so the condition made
    // for the table holds for it as well.
    copy->update_all(misnumbered, [](db::Cursor& row) { row.set("primkey", row.record()); });
    table.refill(*copy, all);
}

}  // namespace

index::index(runtime::Runtime& runtime) : runtime_(runtime) {
    // Asked anew at every assignment, because the active form can change during the work or have
    // no progress display. The three members below pass their values on through it.
    const auto shown = [&runtime]() -> runtime::Progress* {
        return runtime.active_form() == nullptr ? nullptr : runtime.active_form()->progress;
    };
    nteplomer.on_assign = [shown](std::int64_t done) {
        if (shown() != nullptr) shown()->nteplomer = done;
    };
    npocetindexov.on_assign = [shown](std::int64_t total) {
        if (shown() != nullptr) shown()->nteplomercelkom = total;
    };
    cteplomer.on_assign = [shown](const std::string& text) {
        if (shown() != nullptr) shown()->cteplomer = text;
    };
    expose("lcipack", lcipack);
    expose("ctextchyby", ctextchyby);
    // The caller gets true whatever happened; the outcome is in `ctextchyby`.
    expose_method("vytvorzoznamindexov", [this](Arguments) { return vytvorzoznamindexov(), true; });
    expose_method("preindexuj", [this](Arguments) { return preindexuj(), true; });
    vytvorcursor();
}

// Gives false on an error and keeps its text. Steps nest: an error caught by an inner one lets the
// outer one go on.
bool index::step(const std::function<void()>& work) {
    return attempt(work, [this](const Error& error) {
        ctextchyby = error.code() == Errc::access_denied ? "prístup zamietnutý" : text::lower(error.what());
    });
}

// An open list comes back with its rows, so whoever wants an empty one must close the alias first.
db::Cursor& index::vytvorcursor() {
    db::Cursor* open = runtime_.session().find(list_alias);
    return open != nullptr ? *open
                           : runtime_.session().create_cursor(list_alias, db::parse_fields(list_fields));
}

db::Container& index::find_database() {
    db::Container* database = runtime_.session().current_container();
    if (database == nullptr) fail(Errc::not_in_container, "No database is current");
    cdbcname = database->path();
    fcdbcdirectory = path::join(path::directory(cdbcname), "");
    ctabindex = path::with_extension(cdbcname, "irt");
    cstartdirectory = runtime_.files.current_directory();
    return *database;
}

std::unique_ptr<db::Cursor> index::open_exclusively(std::string_view table) {
    // The session's own open table would refuse the exclusive opening.
    runtime_.session().close(table);
    return runtime_.session().open_private(table, db::Sharing::exclusive);
}

void index::vytvorzoznamindexov() {
    step([this] {
        db::Session& session = runtime_.session();
        const db::Container& database = find_database();
        // In a step of its own, so a refusal is noted and the listing still goes on.
        step([&] { session.open_container(cdbcname, db::Sharing::exclusive); });

        std::vector<db::Container::TableEntry> tables = database.tables();
        // Only the first 32 characters count; names alike up to there keep the order they have in
        // the database.
        std::ranges::stable_sort(tables, {}, [](const auto& table) { return text::left(table.name, 32); });
        const std::vector<db::Relation> relations = database.relations();

        // A list that is open on its file must not be emptied before the new one is complete.
        session.close(list_alias);
        const Finally close([&] { session.close(list_alias); });
        const db::Cursor& list = vytvorcursor();
        // A table that cannot be opened is missing from the list, while the others still get in.
        // The file is written once, after the last table.
        for (const auto& table : tables) step([&] { list_tags_of(table, relations); });
        list.copy_to(ctabindex);
    });
}

void index::list_tags_of(const db::Container::TableEntry& table, const std::vector<db::Relation>& relations) {
    // Starts at 1 for each table; `preindexuj` relies on that to find every listed table just
    // once.
    int number = 0;
    for (const db::Tag& tag : runtime_.session().open_private(table.path, db::Sharing::exclusive)->tags()) {
        db::Values row{
            {"TableName", table.name},
            {"TablePath", table.stored_path},
            {"TagNumber", ++number},
            {"TagName", tag.name},
            {"TagType",
             std::ranges::find(tag_types, tag.kind, &std::pair<TagKind, std::string_view>::first)->second},
            {"TagAD", tag.descending ? "DESCENDING" : "ASCENDING"},
            {"TagExpress", tag.expression},
            {"TagFor", tag.filter}};
        for (const db::Relation& relation : relations) {
            // Only a regular tag becomes FOREIGN. A relation on a tag of another kind leaves its
            // row as it is.
            if (tag.kind != TagKind::regular ||
                !text::equal_ignoring_case(relation.child_table, table.name) ||
                !text::equal_ignoring_case(relation.child_tag, tag.name)) {
                continue;
            }
            row.set("TagType", "FOREIGN").set("RelParTbl", relation.parent_table);
            row.set("RelParTag", relation.parent_tag).set("RelRefUDI", relation.rules);
        }
        vytvorcursor().append(row);

        // The row is in the list already, with the beginning of the expression only. The full tag
        // survives in the table itself, and `rebuildindex` takes it from there.
        if (is_too_long_to_list(tag)) {
            ctextchyby = "výraz indexu je pre zoznam príliš dlhý";
            cvysledok = fmt::format("Index {} tabuľky {} - {}", tag.name, table.name, ctextchyby);
        }
    }
}

void index::preindexuj() {
    step([this] {
        db::Session& session = runtime_.session();
        find_database();
        const host::DirectoryGuard directory(runtime_.files, fcdbcdirectory);
        session.close(list_alias);
        // Without a list nothing is touched, since dropped tags could not be made again.
        if (!runtime_.files.is_file(ctabindex)) return;

        db::Cursor& list = session.open(ctabindex, db::Sharing::shared, list_alias);
        npocetindexov = list.count();
        nteplomer = 0;
        // All tables are cleared before the first tag is built. The row with number 1 stands for
        // its table.
        for (const db::Row& row : list.rows(db::where("TagNumber", 1))) packtable(row.trimmed("TableName"));
        // Every key is in place before a relation needs it.
        for (const bool foreign : {false, true}) {
            // The loop moves the list's own cursor, and `rebuildindex` takes the row on which it
            // stands, which is why it gets no argument.
            for (const db::Row& row : list.rows()) {
                if (is_foreign(row) == foreign) rebuildindex();
            }
        }
    });
}

void index::packtable(std::string_view tctablename) {
    const db::AreaGuard area(runtime_.session());
    ctextchyby = "OK";
    step([&] {
        const std::unique_ptr<db::Cursor> table = open_exclusively(text::trim_view(tctablename));
        drop_listable_tags(*table);
        // Deleted rows must be made visible to be found. Packing is skipped when there are none,
        // and it follows the dropping so that it need not maintain tags that are rebuilt anyway.
        if (lcipack && table->first(db::with_deleted() && db::where(&db::Row::deleted))) table->pack();
    });
    cvysledok =
        fmt::format("Odstránenie vymazaných záznamov - {}-{}", text::trim_view(tctablename), ctextchyby);
}

void index::rebuildindex() {
    const db::Row listed = vytvorcursor().row();
    const std::string activity = activity_of(listed);
    ctextchyby = "OK";
    nteplomer = nteplomer + 1;
    cteplomer = activity;

    step([&] {
        const std::unique_ptr<db::Cursor> table = open_exclusively(listed.trimmed("TableName"));
        // Before the tag is made, because a key on `primkey` needs the numbers to be distinct.
        renumber(*table);

        db::Tag tag = tag_of(listed);
        // A tag too long for the list was left in the table by `drop_listable_tags`. Its full
        // definition replaces the shortened one from the list, including the kind, so `is_key` is
        // worked out only afterwards.
        for (const db::Tag& kept : table->tags()) {
            if (text::equal_ignoring_case(kept.name, tag.name) && is_too_long_to_list(kept)) tag = kept;
        }
        const bool is_key = tag.kind == TagKind::primary || tag.kind == TagKind::candidate;
        is_key ? add_key(*table, tag, activity) : table->add_tag(tag);
        table->sync();
        // A relation is stored in the database, so a free table gets only its tag.
        if (is_foreign(listed) && table->container() != nullptr) {
            table->container()->add_relation({listed.trimmed("TableName"), tag.name,
                                              listed.trimmed("RelParTbl"), listed.trimmed("RelParTag")});
        }
    });
    cvysledok = activity + " - " + ctextchyby;
}

// Makes a key and, if values repeat, reduces the table to one row for each key value and tries
// once more. Any other error goes on to the caller's step.
void index::add_key(db::Cursor& table, const db::Tag& key, const std::string& activity) {
    lok = true;
    try {
        return table.add_tag(key);
    } catch (const Error& error) {
        if (error.code() != Errc::not_unique) throw;
    }
    ctextchyby = "duplicita primárneho kľúča-pokus o opravu";
    cvysledok = activity + " - " + ctextchyby;
    // Rows marked as deleted in the reduced copy are taken over as well.
    table.refill(*one_row_per_key(table, key.expression), db::with_deleted());
    // Stays false even if the second attempt succeeds, which shows that rows were replaced. The
    // text returns to OK before that attempt, and a new failure overwrites it in `step`.
    lok = false;
    ctextchyby = "OK";
    table.add_tag(key);
}

}  // namespace virmo::companydata
