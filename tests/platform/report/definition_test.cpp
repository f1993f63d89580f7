/*
 * Checks that report definitions survive the way from source text to the table file and back, and
 * that editing bands keeps totals attached to their groups. Definitions are parsed from source,
 * written to "a.frx" with its memo file, and then either read back or dumped by a separate Python
 * reader, so that a mistake shared by the writer and the reader does not stay hidden. Further
 * tests break the disk at successive steps, move files to the trash and look at the messages for
 * faulty input.
 */
#include "fixture.h"
#include "platform/report/bands.h"
#include "support/journal_listing.h"

namespace virmo::report {
namespace {

using namespace testing;

struct DefinitionFile : ReportTest {
    /// All rows of the table as a reader that is not ours sees them; whatever is blank shows as 0.
    std::string dump(const std::string& name, const std::string& columns = "") {
        // The Python reader looks for memos in a file with the extension fpt, so the memo file is
        // copied under that name first. Without a list of columns the script prints every column
        // of the row.
        files.copy(memo_path(name), host::path::with_extension(name, "fpt"));
        return test::python(R"(
import sys, dbfread
for row in dbfread.DBF(sys.argv[1]):
    print(*(repr(row[name] or 0) for name in sys.argv[2].split() or row)))",
                            {files.native(name), columns});
    }

    std::string first_text(const std::string& name) {
        return read_definition(session, name).bands[0].items[0].content;
    }
    static Definition saying(const std::string& text) {
        return parse_source("detail 5\nlabel 0 0 9 4 : " + text);
    }
};

TEST_F(DefinitionFile, RowsHoldTheCodesAndPositionsOfTheFormat) {
    write_definition(session, parse_source(R"(
        page landscape left=25.4
        page_header 25.4
          label 0 0 25.4 5.08 : Účet
        detail 254
          field 50.8 2.54 25.4 5.08 right picture=999.99 total=sum : suma
        summary 10
          line 0 0 25.4 0)"),
                     "a");

    // Positions are in ten-thousandths of an inch, and each band above adds 2083.333 to the
    // vertical ones. The field lies at 10000 for the page header, plus 2083.333, plus 1000 for its
    // own 2.54 mm, which is 13083.333. The line in the summary lies below 10000 and 100000 and two
    // such additions, at 114166.666.
    EXPECT_EQ(dump("a.frx", "OBJTYPE OBJCODE VPOS HPOS EXPR PICTURE OFFSET TOTALTYPE"),
              "1 53 1.0 10000.0 'ORIENTATION=1\\r\\nPAPERSIZE=9\\r\\n' 0 0 0\n"
              "9 1 0 0 0 0 0 0\n"
              "9 4 0 0 0 0 0 0\n"
              "9 8 0 0 0 0 0 0\n"
              "5 0 0 0 '\"Účet\"' 0 0 0\n"
              "8 0 13083.333 20000.0 'suma' '\"999.99\"' 1 2\n"
              "6 0 114166.666 0 0 0 1 0\n");
}

TEST_F(DefinitionFile, ReportFromItsFileHasThePagesOfItsSource) {
    db::Cursor& journal = test::fill_journal(session, 2, 40);
    install_samples();
    KeptPages from_source, from_file;

    lay_out(test::journal_listing(), journal, "", from_source);
    // The name has no folder, so the definition is found over the search path that
    // install_samples() sets.
    lay_out(read_definition(session, "dennik"), journal, "", from_file);

    const auto describe = [](const KeptPages& kept) {
        std::vector<std::string> marks;
        for (const Page& page : kept.pages) {
            for (const auto& [kind, box, content, style] : page.marks) {
                // Dividing by 7 before rounding lets small differences from storing the positions
                // vanish. A mark without a fill counts as 1.
                marks.push_back(fmt::format("{} {:.0f} {:.0f} {} {} {} {}", content, box.x / 7, box.y / 7,
                                            style->color, style->fill.value_or(1), style->font.bold,
                                            int(style->alignment)));
            }
        }
        return marks;
    };
    EXPECT_EQ(describe(from_file), describe(from_source));
}

TEST_F(DefinitionFile, SavingKeepsUnknownColumnsRowsAndCodes) {
    write_definition(session, parse_source("title 10\ndetail 10\nbox 0 0 9 9\nlabel 0 0 9 4 : old"), "a");
    {
        // The braces end the exclusive use of the table before it is dumped and read again.
        const auto table = session.open_private("a.frx", db::Sharing::exclusive);
        table->add_field({"comment", db::FieldType::memo});
        table->set_all({{"comment", "poznámka"}, {"user", "pd_ok"}});
        // The detail band begins at 3937.008 + 2083.333 = 6020.341, so the box (type 7) now starts
        // about 105 units above it, which is roughly a quarter of a millimetre.
        table->set_all({{"fillpat", 5}, {"vpos", 5915.333_d}}, db::where("objtype", 7));
        table->append({{"objtype", 25}, {"name", "environment"}});
    }
    const std::string before = dump("a.frx");

    Definition definition = read_definition(session, "a");
    ASSERT_THAT(definition.bands[1].items, SizeIs(2)) << "an item slightly above its band belongs to it";
    definition.bands[1].items[1].content = "new";
    write_definition(session, definition, "a");

    // The dump before and after may differ in the changed label alone. The quotes belong to the
    // search because a label's text is stored as a quoted expression.
    EXPECT_EQ(dump("a.frx"), text::replace_all(before, "\"old\"", "\"new\""));
}

TEST_F(DefinitionFile, NewBandsAreSavedInTheirPlacesAmongTheStoredOnes) {
    write_definition(session, parse_source(R"(
        page_header 10
          label 0 2 20 5 : Denník
        detail 5
          field 0 0 20 4 : doklad
        summary 8)"),
                     "a");
    session.open_private("a.frx", db::Sharing::exclusive)->append({{"objtype", 25}, {"name", "environment"}});

    Definition definition = read_definition(session, "a");
    add_band(definition, {.kind = Band::Kind::title, .height = 10 * millimetre});
    // Adds the header and its footer together, which is why six bands are read back from the three
    // saved at first.
    add_group(definition, {.height = 6 * millimetre, .group_key = "ucet"});
    write_definition(session, definition, "a");

    // The new bands stand in printing order ahead of the items, and the foreign row stays at the
    // end. The stored items move down: the label is now at 3937.008 for the title, 2083.333 and
    // its own 787.402, together 6807.743.
    EXPECT_EQ(dump("a.frx", "OBJTYPE OBJCODE EXPR VPOS"),
              "1 53 'ORIENTATION=0\\r\\nPAPERSIZE=9\\r\\n' 1.0\n"
              "9 0 0 0\n"
              "9 1 0 0\n"
              "9 3 'ucet' 0\n"
              "9 4 0 0\n"
              "9 5 0 0\n"
              "9 8 0 0\n"
              "5 0 '\"Denník\"' 6807.743\n"
              "8 0 'doklad' 16486.22\n"
              "25 0 0 0\n");
    const Definition read = read_definition(session, "a");
    ASSERT_THAT(read.bands, SizeIs(6));
    EXPECT_THAT(read.bands[1].items, ElementsAre(Field(&Item::content, "Denník")));
    EXPECT_THAT(read.bands[3].items, ElementsAre(Field(&Item::content, "doklad")));
}

TEST(Bands, TotalsKeepTheirGroupsWhenGroupsComeAndGo) {
    Definition definition = parse_source(R"(
        variable name=outer total=sum reset=group1 : amount
        variable name=inner total=sum reset=group2 : amount
        group_header 5 : a
        group_header 5 : b
        detail 5
          field 0 0 10 4 total=sum reset=group2 : amount
        group_footer 5
          field 0 0 10 4 total=sum reset=group2 : amount
        group_footer 5
          field 0 0 10 4 total=sum reset=group1 : amount
        summary 5
          field 0 0 10 4 total=sum reset=group1 : amount)");
    // Shows each band as its kind and key, followed by the reset numbers of its items, and then
    // the reset numbers of the variables. Number 6 means the first group, 7 the second.
    const auto resets = [&] {
        std::vector<std::string> seen;
        for (const Band& band : definition.bands) {
            seen.push_back(fmt::format("{}{}:", static_cast<int>(band.kind), band.group_key));
            for (const Item& item : band.items) seen.back() += fmt::format(" {}", item.total.reset);
        }
        for (const Variable& variable : definition.variables)
            seen.push_back(fmt::format("{}", variable.total.reset));
        return seen;
    };

    // Band 4 is the footer of the outer group, and its header goes too. Totals of group "b" move
    // from 7 to 6, and those that were reset by the removed group fall back to 1.
    remove_band(definition, 4);
    EXPECT_THAT(resets(), ElementsAre("3b:", "4: 6", "5: 6", "8: 1", "1", "6"));

    definition.bands.insert(definition.bands.begin() + 1, Band{.kind = Band::Kind::detail_header});
    definition.bands.insert(definition.bands.begin() + 3, Band{.kind = Band::Kind::detail_footer});
    // With a single group left, 7 points just past it. The new group "c" goes inside "b" but
    // outside the detail header and footer, and takes number 7, so this total becomes 8 while
    // those of "b" stay at 6.
    definition.bands[3].items.push_back({.kind = Item::Kind::field, .total = {Total::Kind::sum, 7}});
    add_group(definition, {.group_key = "c"});
    EXPECT_THAT(resets(), ElementsAre("3b:", "3c:", "9:", "4: 6", "10: 8", "5:", "5: 6", "8: 1", "1", "6"));
}

TEST(Bands, DetailsAndWhatIsProtectedAgainstRemovalStay) {
    const Definition definition = parse_source(R"(
        title 5 protect=removal
        group_header 5 : a
        detail 5
        group_footer 5
          label 0 0 5 5 protect=removal : kept
        summary 5
          label 0 0 5 5 protect=geometry : movable)");
    std::vector<bool> removable;
    for (std::size_t band = 0; band < definition.bands.size(); ++band) {
        removable.push_back(is_removable(definition, band));
    }
    // The group header is held by its footer, which contains a protected label, as the two can
    // only go together. Protection of geometry does not stop a removal, so the summary may go.
    EXPECT_THAT(removable, ElementsAre(false, false, false, false, true));
    // The only band of a definition stays even when it is not a detail.
    EXPECT_FALSE(is_removable(parse_source("title 5"), 0));
}

TEST_F(DefinitionFile, FailureAtAnyStepLeavesTheOldDefinitionOrTheNew) {
    using Fault = test::FaultyDisk::Fault;
    for (const Fault fault : {Fault::once, Fault::from_then_on}) {
        // Makes the save fail at its first disk step, then at its second and so on, until a run
        // ends without reaching the planned fault.
        for (int step = 1;; ++step) {
            write_definition(session, saying("old"), "a");
            machine.disk.plan(fault, step);
            const bool written =
                attempt([&] { write_definition(session, saying(std::string(300, 'n')), "a"); });
            const bool struck = machine.disk.struck();
            // The disk must work again before the result is read, or the reading itself would
            // fail.
            machine.disk.heal();

            // A save that reported success must not leave the old text. After a failed one either
            // text will do, as long as the definition can be read.
            EXPECT_THAT(first_text("a"), AnyOf(std::string(300, 'n'), written ? "" : "old")) << step;
            if (!struck) break;
        }
    }
    remove_definition(files, "a");
    // Shows that the interrupted saves left no temporary files behind.
    EXPECT_THAT(test::read_tree(drives / "c/VIRMO"), IsEmpty());
}

TEST_F(DefinitionFile, LabelsStayLabelsThroughAWorkingCopyOfTheReportKind) {
    write_definition(session, saying("štítok"), "ADRESY.LBX");
    copy_definition(session, "adresy.lbx", "ADRESYX.FRX");

    // The copy has the extension of a report, yet it must still know that it is a sheet of labels.
    EXPECT_TRUE(read_definition(session, "adresyx").across);
    EXPECT_THAT(test::read_tree(drives / "c/VIRMO"),
                ElementsAre(Key("ADRESY.LBT"), Key("ADRESY.LBX"), Key("ADRESYX.FRT"), Key("ADRESYX.FRX")));
}

TEST_F(DefinitionFile, TrashTakesBothFiles) {
    write_definition(session, saying("old"), "a");
    // A child process, so that the changed environment does not reach the other tests.
    test::Child desktop([&] {
        setenv("HOME", drives.directory().c_str(), 1);
        setenv("XDG_DATA_HOME", drives.directory().c_str(), 1);
        trash_definition(files, "a");
    });

    EXPECT_EQ(desktop.wait(), 0);
    EXPECT_THAT(files.list_files("."), IsEmpty());
    EXPECT_THAT(test::read_tree(drives / "Trash/files"), ElementsAre(Key("a.frt"), Key("a.frx")));
}

TEST_F(DefinitionFile, OtherTableIsRefused) {
    // Has the right file name but none of the columns of a definition.
    session.create_table("a.frx", db::parse_fields("ucet C(6)"))->append();
    EXPECT_FAILS(read_definition(session, "a"), Errc::damaged_file, "not a report definition");
}

TEST(Source, MistakesNameTheirLine) {
    const std::pair<const char*, const char*> cases[] = {
        {"# comment\n\nlabel 0 0 1 1 : x", "Line 3: an item needs a band"},
        {"detail 5\nfield 0 0 1 1 blod : x", "Line 2: \"blod\" is not known"},
        {"detail 5\nline 0 0 1", "Line 2: something is missing"},
        {"detail five", "Line 1: \"five\" is not a number"},
        {"detail 5\nbox 0 0 1 1 when=`a > 1", "Line 2: a backquote is not closed"}};
    for (const auto& example : cases) EXPECT_FAILS(parse_source(example.first), Errc::syntax, example.second);
}

}  // namespace
}  // namespace virmo::report
