#include <gmock/gmock.h>

#include <set>

#include "platform/base/text.h"
#include "suite/lists.h"
#include "suite/sources.h"
#include "support/errors.h"

namespace virmo::suite {
namespace {

using namespace testing;

constexpr Source parts[] = {
    {"keyed.part", "fields\n    kod C(4) \"Kód\"  # code\nprimary kod\n"},
    {"broken.part", "# A remark.\ntags nothing\n"},
};

Definition parse(std::string_view text) {
    return parse_definition({"Sample.table", text}, parts);
}

bool has_field(const Definition& table, std::string_view name) {
    return std::ranges::count(table.fields, name, &db::Field::name) == 1;
}

TEST(DefinitionFile, GivesFieldsKeysFactsAndRows) {
    const Definition table = parse(R"(about     A sample
database  ucty
kind      J
backup    export trieda=US
catalogue dokpocnul=6
include   keyed

fields
    suma   N(8,2) NULL  "Suma, spolu"  # "not" a caption
    datum  D
    ok     L
    text   M

tags      suma, oba=kod+text
parent    doklady by suma

rows
    A | -1.50 | 2025-03-31 | T | one¶two
    B
rows text | kod
    ` a | b ` | C
)");

    EXPECT_EQ(table.name, "sample");
    EXPECT_EQ(table.kind, Bookkeeping::single_entry);
    EXPECT_EQ(table.fields, db::parse_fields("kod C(4), suma N(8,2) NULL, datum D, ok L, text M"));
    EXPECT_EQ(table.captions, (db::Values{{"kod", "Kód"}, {"suma", "Suma, spolu"}}));
    EXPECT_THAT(table.tags, ElementsAre(db::Tag{"kod", "kod", db::TagKind::primary}, db::Tag{"suma", "suma"},
                                        db::Tag{"oba", "kod+text"}));
    EXPECT_THAT(table.parent, Optional(FieldsAre("doklady", "suma")));
    EXPECT_EQ(table.backup, (db::Values{{"export", true}, {"trieda", "US"}}));
    EXPECT_EQ(table.catalogue, (db::Values{{"dokpocnul", 6}}));
    EXPECT_THAT(table.rows,
                ElementsAre(db::Values{{"kod", "A"},
                                       {"suma", -1.5_d},
                                       {"datum", Date(2025, 3, 31)},
                                       {"ok", true},
                                       {"text", "one\r\ntwo"}},
                            db::Values{{"kod", "B"}}, db::Values{{"text", " a | b "}, {"kod", "C"}}));
}

TEST(DefinitionFile, FaultsNameTheFileAndTheLine) {
    const std::pair<std::string_view, std::string> cases[] = {
        {"about x\n\ncolour red", "Sample.table:3: unknown keyword"},
        {"about x\n    stray", "Sample.table:2: the keyword above"},
        {"fields\n    kod Z(4)", "Sample.table:2: "},
        {"include missing", "Sample.table:1: there is no missing.part"},
        {"about x\ninclude broken", "broken.part:2: no field \"nothing\""},
        {"include keyed\nrefers partner by other", "Sample.table:2: expected TABLE by FIELD"},
        {"include keyed\nrows\n    ľščť\n    ľščťž", "Sample.table:4: \"ľščťž\" does not fit kod"},
        {"include keyed\nrows\n    a | b", "Sample.table:3: more cells"},
        {"fields\n    od D\nrows\n    2025-02-30", "Sample.table:4: \"2025-02-30\" does not fit od"},
        {"about x", "either fields or a view"},
    };
    for (const auto& [text, message] : cases) EXPECT_FAILS(parse(text), Errc::syntax, message) << text;
}

TEST(Definitions, HaveDistinctNamesAndKnownDatabases) {
    std::set<std::string> names;
    for (const Definition& table : definitions()) {
        EXPECT_TRUE(names.insert(table.name).second) << table.name;
        if (table.database.empty()) continue;
        EXPECT_THAT(databases(), Contains(Field(&Database::name, table.database))) << table.name;
    }
}

TEST(BackupTemplate, ListsEveryTableAfterItsParent) {
    std::set<std::string> listed;
    for (const db::Values& row : backup_rows()) {
        const std::string& parent = row.find("nadralias")->text();
        EXPECT_TRUE(parent.empty() || listed.contains(parent)) << row;
        listed.insert(row.find("alias")->text());
    }
    for (const Definition& table : definitions()) {
        EXPECT_EQ(listed.contains(text::upper(table.name)), table.backup.has_value()) << table.name;
    }
}

TEST(BackupTemplate, ListsOnlyTablesThatItsRunsCanHandle) {
    for (const db::Values& row : backup_rows()) {
        const Definition table = definition(row.find("alias")->text());
        SCOPED_TRACE(table.name);

        EXPECT_FALSE(row.find("trieda")->is_empty());
        if (row.find("export") != nullptr && row.find("aktual") != nullptr) {
            EXPECT_FALSE(row.find("kluc")->is_empty()) << "an import would pass it over";
        }
        if (table.parent) {
            EXPECT_TRUE(has_field(definition(table.parent->table), table.parent->field));
        } else if (row.find("ciselnik") == nullptr) {
            EXPECT_TRUE(has_field(table, "export")) << "an export selects its rows by this field";
        }
        for (const db::Field& field : table.fields) {
            EXPECT_LE(field.name.size(), 10U) << "a copy would cut " << field.name;
        }
    }
}

}  // namespace
}  // namespace virmo::suite
