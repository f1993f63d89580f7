/*
 * Writes tables through one session and checks what others get from the same files: a second
 * session called colleague, Python and Perl libraries, or the raw bytes. Texts are given in UTF-8
 * while tables hold them in single-byte code pages, so widths count characters. The damage tests
 * close the session, keep a sound copy of the files, patch bytes at known places of a header or
 * row, and expect an error at the next use.
 */
#include "platform/db/engine_fixture.h"
#include "support/process.h"

namespace virmo::db {
namespace {

using TableFile = Engine;

const std::string slovak = "ľščťžýáíéúäôňďĺŕ ĽŠČŤŽ";

// Several values sit at the edge of their type: y is the largest currency, 2^63 - 1
// ten-thousandths, v ends in a blank that must survive, and q fills two bytes of four, which must
// not come back padded.
TEST_F(TableFile, EveryTypeAndNullComesBack) {
    const Values full{{"c", "žltý "},
                      {"v", "ab "},
                      {"m", std::string(3000, 'x') + slovak},
                      {"n", -12.345_d},
                      {"f", 0.5_d},
                      {"i", -2147483647},
                      {"y", 922337203685477.5807_d},
                      {"b", 0.1_d},
                      {"l", true},
                      {"d", Date(2024, 2, 29)},
                      {"t", DateTime(Date(1999, 12, 31), 23, 59, 59)},
                      {"q", Bytes{{'\0', ' '}}},
                      {"w", Bytes{{'\0', '\x1A', '\xFF'}}},
                      {"g", Bytes{"obj"}}};
    Fields fields = parse_fields(
        "c C(5), v V(9), m M, n N(8,3), f F(3,2), i I, y Y, b B(2), l L, d D, t T, q Q(4), w W, g G");
    Values nulls;
    for (Field& field : fields) {
        field.nullable = true;
        nulls.set(field.name, {});
    }
    {
        const auto table = session.create_table("vsetko", fields);
        table->append(full);
        table->append(nulls);
        table->append();
        table->copy_to("kopia");
    }
    // Names are matched without regard to case or extension: VSETKO.DBF finds the table created as
    // vsetko, and kopia is found without an extension.
    for (const char* name : {"VSETKO.DBF", "kopia"}) {
        const std::vector<Row> rows = colleague.open_private(name)->collect();
        ASSERT_EQ(rows.size(), 3U);
        EXPECT_EQ(rows[0].values(), full);
        EXPECT_EQ(rows[1].values(), nulls);
        for (const auto& [field, value] : rows[2].values()) EXPECT_TRUE(value.is_empty()) << field;
    }
}

// An opening reads the start of the file at once: a header may end within it or go far beyond it.
TEST_F(TableFile, HeadersOfEveryLengthAreReadWhole) {
    Container& books = session.create_container("UCTY");
    // At 32 bytes for each field's description, 300 fields take 9600 bytes before the link to the
    // container, and one field takes 32.
    for (const int width : {1, 300}) {
        Fields fields;
        for (int field = 0; field < width; ++field)
            fields.push_back({fmt::format("pole{}", field), FieldType::character, 3});
        const std::string name = fmt::format("siroka{}", width);
        session.create_table(name, fields, books)->append({{fields.back().name, "end"}});
    }
    session.close_all();

    for (const int width : {1, 300}) {
        Cursor& table = colleague.open(fmt::format("siroka{}", width));
        EXPECT_EQ(table.schema().size(), static_cast<std::size_t>(width));
        EXPECT_THAT(lines_of(table, fmt::format("pole{}", width - 1)), ElementsAre("end"));
        EXPECT_NE(table.container(), nullptr) << "the link to the container ends the header";
    }
}

TEST_F(TableFile, ValuesAreFittedOrRefused) {
    // The first row is fitted: čšžť is cut to three characters, -1.005 rounds away from zero to
    // -1.01, and 2.5 becomes 3.
    const auto rows = session.make_cursor(parse_fields("c C(3), n N(5,2), i I"));
    rows->append({{"c", "čšžť"}, {"n", -1.005_d}, {"i", 2.5_d}});

    // 99.995 rounds to 100.00, six characters for a field of five. The whole change is refused, so
    // c does not become "new" although that value fits.
    EXPECT_FAILS(rows->set({{"c", "new"}, {"n", 99.995_d}}), Errc::numeric_overflow, "field n");
    EXPECT_FAILS(rows->set("i", 2147483648), Errc::numeric_overflow);
    EXPECT_FAILS(rows->set("c", "ж"), Errc::text_does_not_fit);
    EXPECT_FAILS(rows->set("c", 1), Errc::type_mismatch);
    EXPECT_FAILS(rows->set("c", Value()), Errc::null_refused);
    EXPECT_FAILS(rows->append({{"x", 1}}), Errc::unknown_name);
    // One unchanged row shows that no refused change was applied in part and that the refused
    // append added nothing.
    EXPECT_THAT(lines_of(*rows), ElementsAre("čšž|-1.01|3"));
}

TEST_F(TableFile, IndependentReadersAcceptBothGenerations) {
    const auto table =
        session.create_table("a", parse_fields("c C(30), n N(9,2), d D, l L, m M, i I, y Y, t T"));
    table->add_tag({"c", "c"});
    table->append({{"c", slovak},
                   {"n", -1234.5_d},
                   {"d", Date(2025, 3, 12)},
                   {"l", true},
                   {"m", slovak},
                   {"i", 7},
                   {"y", 1.25_d},
                   {"t", DateTime(Date(2025, 3, 12), 8, 5, 1)}});
    table->append({{"c", "zmazaný"}});
    // The cursor stands on the row just appended, so the second row is marked as deleted. It stays
    // in the file: dbf counts two rows, while dbfread prints only the first.
    table->erase();
    // The older generation keeps only the date of t, so the line expected from b lacks 08:05:01.
    // The deleted row is copied along with its mark.
    table->copy_to("b", {}, {Generation::older, 852});

    const std::string script = R"(
import sys, dbf, dbfread
for row in dbfread.DBF(sys.argv[1]): print(*row.values(), sep='|')
with dbf.Table(sys.argv[1]) as table: print(len(table), table[0].c.strip(), table[0].m, dbf.is_deleted(table[1])))";
    const std::string head = slovak + "|-1234.5|2025-03-12|True|" + slovak + "|7|1.25|2025-03-12";
    const std::string tail = "\n2 " + slovak + ' ' + slovak + " True\n";
    EXPECT_EQ(test::python(script, {drives / "c/VIRMO/a.dbf"}), head + " 08:05:01" + tail);
    EXPECT_EQ(test::python(script, {drives / "c/VIRMO/b.dbf"}), head + tail);
}

TEST_F(TableFile, IndependentReadersSeeNullsAndTheOtherTypes) {
    Fields fields = parse_fields("c C(5), n N(8,2), f F(6,2), b B(2), i I, d D, l L, t T, g G");
    Values nulls;
    for (Field& field : fields) {
        field.nullable = true;
        nulls.set(field.name, {});
    }
    const auto table = session.create_table("ine", fields);
    table->append({{"c", "ťava"},
                   {"n", -1.25_d},
                   {"f", 3.5_d},
                   {"b", 0.25_d},
                   {"i", -7},
                   {"d", Date(2024, 2, 29)},
                   {"l", false},
                   {"t", DateTime(Date(2024, 2, 29), 23, 0, 1)},
                   {"g", Bytes{"obj"}}});
    table->append(nulls);
    session.close_all();

    // The second reader knows no null bits: it sees what a null is stored as.
    EXPECT_EQ(test::python(R"(
import sys, dbf, dbfread
with dbf.Table(sys.argv[1] + '/ine.dbf') as table:
    for row in table: print(*('NULL' if row[name] is dbf.Null else row[name] for name in 'cnfbidlt'), sep='|')
for row in dbfread.DBF(sys.argv[1] + '/ine.dbf'): print(*list(row.values())[:5], row['G'], sep='|'))",
                           {drives / "c/VIRMO"}),
              "ťava |-1.25|3.5|0.25|-7|2024-02-29|False|2024-02-29 23:00:01\n"
              "NULL|NULL|NULL|NULL|NULL|NULL|NULL|NULL\n"
              "ťava|-1.25|3.5|0.25|-7|b'obj'\n"
              "|None|None|0.0|0|None\n");
}

TEST_F(TableFile, TablesOfAnIndependentWriterAreReadAndWritten) {
    test::python(R"(
import sys, dbf, datetime
# This writer numbers its null bits by field position, which is right only for leading fields.
for name, version, more in (('current', 0x30, 'z C(3) NULL; i I; t T; '), ('older', 0xF5, ''), ('oldest', 0x80, '')):
    kind = next(kind for kind, writer in dbf.table_types.items() if writer._yesMemoMask == version)
    table = dbf.Table(f'{sys.argv[1]}/{name}.dbf', more + 'c C(8); n N(7,2); d D; l L; m M', codepage='cp1250', dbf_type=kind)
    with table:
        first = (dbf.Null, 5, datetime.datetime(2020, 1, 2, 3, 4, 5)) if more else ()
        table.append(first + ('Ľubica', -1.5, datetime.date(2020, 1, 2), True, 'dlhá poznámka' * 50)))",
                 {drives / "c/VIRMO"});
    EXPECT_THAT(lines_of(session.open("current"), "i,t,z"), ElementsAre("5|2020-01-02 03:04:05|.NULL."));

    for (const std::string kind : {"current", "older", "oldest"}) {
        Cursor& table = session.use(kind);
        EXPECT_THAT(lines_of(table, "c,n,d,l"), ElementsAre("Ľubica|-1.50|2020-01-02|.T.")) << kind;
        // The writer repeated 13 characters 50 times, which makes 650 characters after conversion,
        // however many bytes they take.
        EXPECT_EQ(text::length(table.text("m")), 650U) << kind;
        table.append({{"m", "naša"}});
        EXPECT_EQ(test::python("import sys, dbfread; print(list(dbfread.DBF(sys.argv[1]))[1]['M'])",
                               {drives / ("c/VIRMO/" + kind + ".dbf")}),
                  "naša\n");
    }
}

TEST_F(TableFile, IndependentReaderFollowsTagsOfEveryKeyType) {
    const auto table = session.create_table("kluce", parse_fields("c C(4), n N(8,2), d D"));
    // The tags exist before the rows, so each append must put its keys in their place. Each tag
    // gives another sequence: abc by text, cab for -7, 1 and 2.5, cba for 2010, 2020 and 2030.
    for (const char* field : {"c", "n", "d"}) table->add_tag({field, field});
    table->append({{"c", "b"}, {"n", 2.5_d}, {"d", Date(2020, 1, 1)}});
    table->append({{"c", "c"}, {"n", -7}, {"d", Date(2010, 1, 1)}});
    table->append({{"c", "a"}, {"n", 1}, {"d", Date(2030, 1, 1)}});

    // The reader is told to take the keys of N and D as numbers, so date keys must be numbers that
    // grow with the date.
    const std::string script = R"(use XBase; my $table = XBase->new("$ARGV[0].dbf") or die XBase->errstr;
for my $tag (qw(C N D)) {
    my $rows = $table->prepare_select_with_index(["$ARGV[0].cdx", $tag, $tag eq 'C' ? 'C' : 'N'], 'C') or die $table->errstr;
    while (my ($c) = $rows->fetch) { print $c } print " ";
})";
    EXPECT_EQ(test::output_of({"perl", "-e", script, drives / "c/VIRMO/kluce"}), "abc cab cba ");
}

TEST_F(TableFile, CodePageMarkDecidesHowTextsAreRead) {
    session.create_table("dos", parse_fields("c C(2)"), {Generation::older})
        ->append({{"c", Bytes{"\x8C\x9B"}}});
    // The mark gives the two stored bytes their meaning: under 895 they read as ľŠ, and the copy
    // stores the same letters as BE 8A.
    session.mark_code_page("dos", 895);
    session.open("dos").copy_to("win");

    EXPECT_EQ(session.open("win").text("c"), "ľŠ");
    EXPECT_EQ(session["win"].raw(0), "\xBE\x8A");
}

// Memos are read a stretch at a time. One that a stretch cuts, one longer than any, and one added after the
// stretch was read, by a colleague or by a writer before its commit, come back as they were written.
TEST_F(TableFile, MemosComeBackWhereverTheyLieAndWhoeverAddedThem) {
    session.create_table("poznamky", parse_fields("n I, m M")).reset();
    Cursor& table = session.open("poznamky");
    std::vector<std::string> written;
    // Adds to the table and to the expected lines together, so the two can be compared at any
    // point. A row that must not survive is appended without it.
    const auto add = [&](Cursor& cursor, int n, const std::string& memo) {
        cursor.append({{"n", n}, {"m", memo}});
        written.push_back(fmt::format("{}|{}", n, memo));
    };
    for (int n = 0; n < 400; ++n)
        add(table, n,
            n % 50 == 7 ? std::string(70'000 + n, 'd') : fmt::format("{}{}", n, std::string(n % 90, 'x')));
    Cursor& reader = colleague.open("poznamky");
    EXPECT_EQ(lines_of(reader), written);

    add(table, 400, "nová");
    reader.go(401);
    EXPECT_EQ(reader.text("m"), "nová");
    {
        // The batch ends uncommitted with the block, which takes row 402 away. The next append
        // gets the same number and must not show the discarded memo.
        const Batch batch(reader);
        reader.append({{"n", 401}, {"m", "zahodená"}});
        reader.go(402);
        EXPECT_EQ(reader.text("m"), "zahodená");
    }
    add(reader, 401, "iná");
    reader.go(402);
    EXPECT_EQ(reader.text("m"), "iná");
    EXPECT_EQ(lines_of(reader), written);
}

// Another program may rewrite a memo in place, of the same length. A cursor that stays open sees the new
// text, whether it reads the memo again or one that came with an earlier read.
TEST_F(TableFile, MemoRewrittenInPlaceIsReadAfresh) {
    auto table = session.create_table("poznamky", parse_fields("n I, m M"));
    for (const char* memo : {"prvá", "druhá", "tretia"}) table->append({{"m", memo}});
    table.reset();
    Cursor& reader = session.open("poznamky");
    const std::string path = drives / "c/VIRMO/poznamky.fpt";
    // Searches for ASCII letters only, since á has other bytes in the file than in UTF-8. If the
    // text were not found, replace would throw, so a failed patch cannot go unnoticed.
    const auto rewrite = [&](std::string_view old_text, std::string_view new_text) {
        std::string bytes = test::read_file(path);
        bytes.replace(bytes.find(old_text), old_text.size(), new_text);
        test::write_file(path, bytes);
    };

    EXPECT_EQ(reader.text("m"), "prvá");
    rewrite("druh", "DRUH");
    reader.go(2);
    EXPECT_EQ(reader.text("m"), "DRUHá");
    // The reader has not moved since it last read this memo, and must notice the change all the
    // same.
    rewrite("DRUH", "dRUH");
    EXPECT_EQ(reader.text("m"), "dRUHá");
    reader.go(1);
    EXPECT_EQ(reader.text("m"), "prvá");
    rewrite("tretia", "TRETIA");
    reader.go(3);
    EXPECT_EQ(reader.text("m"), "TRETIA");
}

TEST_F(TableFile, DamageIsAnErrorThatNamesTheFile) {
    accounts().set("text", "memo");
    session.close_all();
    const auto sound = test::read_tree(drives / "c/VIRMO");
    // Bytes 8 and 9 hold the length of the header, which is also where the first row begins.
    const std::size_t records = load_le<std::uint16_t>(&sound.at("ucty.dbf")[8]);

    // In the table, byte 0 is the version, byte 7 the top byte of the row count, byte 10 the low
    // byte of the row length, and 32 + 11 the type of the first field. Cutting the memo file to
    // 512 bytes leaves just its header; 512 + 4 is the high byte of the first memo's length. The
    // index, cut to 700, ends inside its second page of 512 bytes.
    const std::vector<std::pair<std::string, std::function<void(std::string&)>>> damages{
        {"ucty.dbf", [](std::string& file) { file.clear(); }},
        {"ucty.dbf", [](std::string& file) { file[0] = 'x'; }},
        {"ucty.dbf", [](std::string& file) { file.resize(file.size() - 5); }},
        {"ucty.dbf", [](std::string& file) { file.resize(100); }},
        {"ucty.dbf", [](std::string& file) { file[7] = '\x7F'; }},
        {"ucty.dbf", [](std::string& file) { file[10] = 3; }},
        {"ucty.dbf", [](std::string& file) { file[32 + 11] = '?'; }},
        {"ucty.dbf", [&](std::string& file) { file[records + 12] = '*'; }},
        {"ucty.fpt", [](std::string& file) { file.resize(512); }},
        {"ucty.fpt", [](std::string& file) { file[512 + 4] = '\x7F'; }},
        {"ucty.cdx", [](std::string& file) { file.resize(700); }},
    };
    // Each round writes all files from fresh copies, which undoes the damage of the round before.
    // The error must name the damaged file, even when that is the memo file or the index.
    for (const auto& [name, damage] : damages) {
        for (auto [each, bytes] : sound) {
            if (each == name) damage(bytes);
            test::write_file(drives / ("c/VIRMO/" + each), bytes);
        }
        EXPECT_THAT([&] { state_of(session, "ucty"); },
                    testing::ThrowsMessage<Error>(testing::HasSubstr(name)));
    }
}

TEST_F(TableFile, FieldsThatDoNotAddUpToTheirRowsNameTheFieldAtFault) {
    // Rows of 22 bytes: C at 1 to 5, N at 6 to 13, D at 14 to 21.
    session.create_table("polia", parse_fields("c C(5), n N(8,2), d D"));
    session.close_all();
    const std::string path = drives / "c/VIRMO/polia.dbf";
    const std::string sound = test::read_file(path);
    // Byte 16 of a field's description is its length, and bytes 12 to 15 are its offset in the
    // row. These helpers return changes, so that a case can combine several.
    const auto width = [](std::size_t field, char bytes) {
        return [=](std::string& file) { file[32 + 32 * field + 16] = bytes; };
    };
    const auto without_offsets = [](std::string& file) {
        for (std::size_t field = 0; field < 3; ++field)
            store_le<std::uint32_t>(&file[32 + 32 * field + 12], 0);
    };
    const auto rows_of = [](char bytes) { return [=](std::string& file) { file[10] = bytes; }; };

    // With offsets present, a wrong length clashes with the next field's start. D of 10 comes with
    // rows of 24, so the total agrees and only the type's own width is broken. Without offsets,
    // places are summed: the deletion mark and 7 + 8 + 8 make 24 bytes against 22.
    const std::vector<std::pair<std::vector<std::function<void(std::string&)>>, std::string>> cases{
        {{width(0, 7)}, "field C takes bytes 1 to 7, but field N begins at byte 6"},
        {{width(1, 6)}, "field N takes bytes 6 to 11, but field D begins at byte 14"},
        {{width(2, 10), rows_of(24)}, "field D is 10 bytes long, where its type takes 8"},
        // A writer that leaves the offsets out gives no clue but the length of a row.
        {{without_offsets, width(0, 7)},
         "field D takes bytes 16 to 23, but the fields of a row end at byte 21"},
        {{without_offsets, rows_of(25)},
         "its last field, D, takes bytes 14 to 21, but the fields of a row end at byte 24"},
    };
    for (const auto& [changes, fault] : cases) {
        std::string file = sound;
        for (const auto& change : changes) change(file);
        test::write_file(path, file);
        EXPECT_FAILS(session.open_private("polia"), Errc::not_a_table,
                     "polia.dbf is not a table: its fields do not add up to its rows: " + fault);
    }
}

TEST_F(TableFile, NumbersBeyondAnyAmountNameTheirFileAndField) {
    session.create_table("cisla", parse_fields("n N(6), b B"))->append({{"n", 1}, {"b", 1}});
    session.close_all();
    const std::string path = drives / "c/VIRMO/cisla.dbf";
    const std::string sound = test::read_file(path);
    // Adds one to pass the deletion mark: n takes the next six bytes, and b the eight from row +
    // 6.
    const std::size_t row = load_le<std::uint16_t>(&sound[8]) + 1;

    // After the text 1E99 come a NaN and an infinity, low byte first. Their length is given
    // because a plain literal would end at its first zero byte.
    for (const auto& [at, bytes] : {std::pair{row, std::string("  1E99")},
                                    {row + 6, std::string("\0\0\0\0\0\0\xF8\x7F", 8)},
                                    {row + 6, std::string("\0\0\0\0\0\0\xF0\x7F", 8)}}) {
        test::write_file(path, std::string(sound).replace(at, bytes.size(), bytes));
        EXPECT_FAILS(lines_of(*session.open_private("cisla")), Errc::damaged_file, "cisla.dbf");
    }
}

TEST_F(TableFile, IndexThatCannotBeMaintainedAllowsReadingOnly) {
    accounts();
    session.close_all();
    const std::string index = drives / "c/VIRMO/ucty.cdx";
    // The tag keeps its name while its key expression becomes udf_, which the engine cannot work
    // out. Both texts have five bytes, so nothing in the index moves.
    test::write_file(
        index, text::replace_all(test::read_file(index), std::string("suma\0", 5), std::string("udf_\0", 5)));

    // Finding uses the keys already stored, but changing suma would need a new key, so it is
    // refused.
    EXPECT_TRUE(session.open("ucty").find("suma", 30));
    EXPECT_FAILS(session["ucty"].set("suma", 1), Errc::unsupported, "tag SUMA");
    session.close_all();

    // The table still expects its index when the file is gone, so an append is refused rather than
    // left without keys. Dropping the tags ends that expectation.
    here.files.remove("ucty.cdx");
    Cursor& table = session.open("ucty", Sharing::exclusive);
    EXPECT_FAILS(table.append(), Errc::damaged_index);
    table.drop_all_tags();
    table.append();
    EXPECT_EQ(table.count(), 4);
}

}  // namespace
}  // namespace virmo::db
