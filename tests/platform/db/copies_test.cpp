#include "platform/db/copies.h"

#include <set>

#include "platform/base/bytes.h"
#include "platform/db/engine_fixture.h"
#include "platform/db/staged_file.h"

namespace virmo::db {
namespace {

using testing::Pair;

/// What an observer is told of each file, with the bytes that each run had when it was told of.
struct Told {
    std::vector<std::string> events;
    std::map<std::uint64_t, std::string> runs;
};

/// Reads the files by their machine's own paths, as a packer does: it may be told on a thread of its own.
class Recorder final : public CopyObserver {
public:
    explicit Recorder(host::FileSystem& system) : system_(system) {}

    void begun(const std::string& path, const std::string& native_path) override {
        told[path].events.push_back("begun");
        native_[path] = native_path;
    }
    void stored(const std::string& path, std::uint64_t from, std::uint64_t to) override {
        told[path].events.push_back(fmt::format("{}-{}", from, to));
        told[path].runs[from] = system_.open(native_[path], host::Access::read, path)->read(from, to - from);
    }
    void completed(const std::string& path, const std::optional<host::FileStatus>&) override {
        told[path].events.push_back("completed");
    }

    std::map<std::string, Told> told;

private:
    host::FileSystem& system_;
    std::map<std::string, std::string> native_;
};

class CopiesTest : public Engine {
protected:
    void expect_told_only_of_final_bytes(bool behind);
};

// Rows and memos reach the files in pieces, and the headers of both are written again at the end. Written on
// a thread of their own, the copies are told of there, with the same bytes.
TEST_F(CopiesTest, AnObserverIsToldOnlyOfBytesThatStayAsTheyAre) {
    {
        const auto table = session.create_table("velka", parse_fields("kod C(8), text C(200), poznamka M"));
        for (int row = 0; row < 8'000; ++row)
            table->append({{"kod", fmt::format("{:08}", row)}, {"poznamka", std::string(row % 300, 'm')}});
        session.create_table("prazdna", parse_fields("kod C(8)"));
    }
    for (const bool behind : {false, true}) {
        SCOPED_TRACE(behind);
        expect_told_only_of_final_bytes(behind);
    }
}

void CopiesTest::expect_told_only_of_final_bytes(bool behind) {
    const std::string directory = behind ? "pozadie" : "kopie";
    Recorder recorder(here.files.system());
    here.files.make_directory(directory);
    {
        Copies copies(&recorder);
        if (behind) copies.write_behind();
        for (const char* name : {"velka", "prazdna"}) {
            copies.add(session.open(name), fmt::format("{}\\{}.dbf", directory, name));
            session.close(name);
        }
        copies.sync();
    }

    std::vector<std::string> files;
    for (const auto& [path, told] : recorder.told) {
        files.push_back(host::path::name(path));
        const std::string bytes = here.files.read(path);
        ASSERT_THAT(told.events, testing::SizeIs(testing::Ge(2))) << path;
        EXPECT_EQ(told.events.front(), "begun");
        EXPECT_EQ(told.events.back(), "completed");
        std::uint64_t end = told.runs.empty() ? bytes.size() : told.runs.begin()->first;
        EXPECT_GT(end, 0U) << "the header is final only when the copy is complete";
        for (const auto& [from, run] : told.runs) {
            EXPECT_EQ(from, end) << path;
            EXPECT_EQ(bytes.substr(from, run.size()), run) << path << " at " << from;
            end = from + run.size();
        }
        EXPECT_EQ(end, bytes.size()) << path;
    }
    EXPECT_THAT(files, ElementsAre("prazdna.dbf", "velka.dbf", "velka.fpt"));
    EXPECT_GT(recorder.told.rbegin()->second.runs.size(), 1U) << "the memos came in pieces";
    EXPECT_EQ(lines_of(*session.open_private(directory + "\\velka")),
              lines_of(*session.open_private("velka")));
}

TEST_F(CopiesTest, ACopyHasWhatAColleagueAddedOrChangedSinceTheTableWasOpened) {
    {
        const auto table = session.create_table("zoznam", parse_fields("kod C(4), poznamka M"));
        for (const char* code : {"A", "B", "C"}) table->append({{"kod", code}, {"poznamka", code}});
    }
    Cursor& ours = session.open("zoznam");
    Cursor& theirs = colleague.open("zoznam");
    theirs.set({{"kod", "A2"}, {"poznamka", "zmenená"}});
    theirs.append({{"kod", "D"}});
    here.files.make_directory("kopie");

    Copies copies;
    copies.add(ours, "kopie\\zoznam.dbf");
    copies.sync();

    EXPECT_THAT(lines_of(*session.open_private("kopie\\zoznam")),
                ElementsAre("A2|zmenená", "B|B", "C|C", "D|"));
}

// A copy writes over the old file of its own name where it lies, whatever that held, and takes the place of
// one in another spelling; the old files that no copy takes go with the sync, and only those.
TEST_F(CopiesTest, CopiesWriteOverTheOldFilesOfTheirNames) {
    {
        const auto table = session.create_table("velka", parse_fields("kod C(8), poznamka M"));
        for (const char* code : {"A", "B", "C"}) table->append({{"kod", code}, {"poznamka", code}});
        session.create_table("bez", parse_fields("kod C(8)"))->append({{"kod", "X"}});
    }
    const std::vector<std::string> old = {"kopie\\velka.dbf", "kopie\\velka.fpt", "kopie\\BEZ.DBF",
                                          "kopie\\bez.fpt", "kopie\\stara.dbf"};
    for (const char* directory : {"kopie", "ciste"}) here.files.make_directory(directory);
    for (const std::string& file : old) here.files.write(file, std::string(50'000, 'o'));
    here.files.write("kopie\\zostane.txt", "z");
    const host::FileId written = here.files.status("kopie\\velka.dbf")->id;
    const auto copy_into = [&](const std::string& directory, const std::vector<std::string>& old_files) {
        Copies copies;
        copies.write_over(here.files, old_files);
        for (const char* name : {"velka", "bez"}) {
            copies.add(session.open(name), fmt::format("{}\\{}.dbf", directory, name));
            session.close(name);
        }
        copies.sync();
    };
    copy_into("kopie", old);
    copy_into("ciste", {});
    // The old files take hidden names at once, and are deleted a little later.
    here.files.wait_for_removals();

    EXPECT_EQ(here.files.status("kopie\\velka.dbf")->id, written);
    auto copies = test::read_tree(here.files.native("kopie"));
    EXPECT_THAT(copies, ElementsAre(testing::Key("bez.dbf"), testing::Key("velka.dbf"),
                                    testing::Key("velka.fpt"), testing::Key("zostane.txt")));
    copies.erase("zostane.txt");
    EXPECT_EQ(copies, test::read_tree(here.files.native("ciste")));
}

/// A staged file over "head" that notes the bytes it tells to be final, with "rows" added and stored.
struct ToldFile {
    ToldFile() {
        file.report_final_bytes(
            [this](std::uint64_t from, std::uint64_t to) { told.emplace_back(from, to); });
        file.begin(4);
        file.write(4, "rows");
        file.store_additions();
    }

    StagedFile file{std::make_unique<host::MemoryFile>("kopia", "head")};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> told;
};

TEST_F(CopiesTest, AWriteThatWouldChangeBytesToldToBeFinalIsRefused) {
    ToldFile told_file;
    auto& [file, told] = told_file;
    file.write(0, "HEAD");
    file.write(8, "more");
    file.store_additions();
    file.store_overwrites();
    EXPECT_THAT(told, ElementsAre(Pair(4, 8), Pair(8, 12)));

    EXPECT_FAILS(file.write(7, "xy"), Errc::write_failed, "kopia");
    EXPECT_FAILS(file.truncate(10), Errc::write_failed);
    file.end();
    file.begin(11);
    EXPECT_FAILS(file.write(11, "\x1A"), Errc::write_failed) << "nor in a later write";
    EXPECT_EQ(file.stored().read_all(), "HEADrowsmore");
}

// Whoever is told of the runs takes them as one stretch of the file.
TEST_F(CopiesTest, AdditionsThatWouldLeaveAGapBehindTheFinalBytesAreRefused) {
    ToldFile told_file;
    auto& [file, told] = told_file;
    file.end();
    file.begin(10);
    file.write(10, "late");

    EXPECT_FAILS(file.store_additions(), Errc::write_failed, "kopia");
    EXPECT_THAT(told, ElementsAre(Pair(4, 8)));
    EXPECT_EQ(file.stored().read_all(), "headrows");
}

/// A file in memory that notes each write that reaches it.
class NotedWrites final : public host::File {
public:
    explicit NotedWrites(std::vector<std::pair<std::uint64_t, std::string>>& writes)
        : File("kopia"), writes_(writes) {}

    std::size_t read_some(std::uint64_t offset, std::span<char> out) override {
        return offset >= content_.size() ? 0 : content_.copy(out.data(), out.size(), offset);
    }
    void write(std::uint64_t offset, std::string_view bytes) override {
        writes_.emplace_back(offset, bytes);
        content_.resize(std::max<std::size_t>(content_.size(), offset + bytes.size()));
        content_.replace(offset, bytes.size(), bytes);
    }
    std::uint64_t size() override { return content_.size(); }
    void truncate(std::uint64_t size) override { content_.resize(size); }
    void sync() override {}

private:
    std::vector<std::pair<std::uint64_t, std::string>>& writes_;
    std::string content_;
};

// The head of a new file and its end mark wait in memory, and reach it in one write with its first rows;
// the head is final only once the file is complete, and a write taken back leaves it as it was.
TEST_F(CopiesTest, TheHeldBackHeadOfANewFileReachesItWithItsFirstRows) {
    struct Case {
        std::string rows;
        std::vector<std::pair<std::uint64_t, std::string>> writes;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> told;
    };
    const Case cases[] = {
        {"rows", {{0, "HEADrows"}}, {{4, 8}}},
        {"", {{0, "HEAD\x1A"}}, {}},
    };
    for (const Case& each : cases) {
        std::vector<std::pair<std::uint64_t, std::string>> writes;
        std::vector<std::pair<std::uint64_t, std::uint64_t>> told;
        StagedFile file(std::make_unique<NotedWrites>(writes));
        file.hold_back("head\x1A");
        file.report_final_bytes([&](std::uint64_t from, std::uint64_t to) { told.emplace_back(from, to); });
        file.begin(4);
        file.write(0, "HEAD");
        file.end();
        EXPECT_EQ(file.read_all(), "head\x1A");

        file.begin(4);
        file.write(0, "HEAD");
        file.write(4, each.rows);
        EXPECT_EQ(file.read_all(), "HEAD" + each.rows);
        file.store_additions();
        file.store_overwrites();
        file.end();

        EXPECT_EQ(writes, each.writes) << each.rows;
        EXPECT_EQ(told, each.told) << each.rows;
        EXPECT_EQ(file.stored().read_all(), each.writes[0].second);
    }
}

// Additions reach the file in writes of 1 MiB, also those that come in pieces of any size, and the rest with
// the last store.
TEST_F(CopiesTest, AdditionsReachTheFileInWritesOfOneSize) {
    constexpr std::size_t write = 1 << 20;
    struct Case {
        std::vector<std::size_t> additions;
        std::vector<std::size_t> writes;
    };
    const Case cases[] = {
        {{3 * write + write / 2}, {write, write, write, write / 2}},
        {{700'000, 700'000, 700'000}, {write, write, 2'100'000 - 2 * write}},
        {{write}, {write}},
    };
    for (const Case& each : cases) {
        std::vector<std::pair<std::uint64_t, std::string>> writes;
        StagedFile file(std::make_unique<NotedWrites>(writes));
        file.begin(0);
        std::string all;
        for (const std::size_t size : each.additions) {
            const std::string addition(size, static_cast<char>('a' + all.size() % 26));
            file.write(all.size(), addition);
            all += addition;
        }
        file.store_additions();
        file.end();

        std::vector<std::size_t> sizes;
        for (const auto& [offset, bytes] : writes) sizes.push_back(bytes.size());
        EXPECT_EQ(sizes, each.writes) << each.additions.size();
        EXPECT_TRUE(file.stored().read_all() == all) << each.additions.size();
    }
}

// Rows that go over as they are stored go in runs that end where a read block ends, at a deleted row that is
// left out, and before a row whose mark is neither a blank nor a star, which is copied as not deleted.
TEST_F(CopiesTest, RowsAsStoredGoOverWholeWhereverTheirRunsEnd) {
    constexpr int rows = 12'000;
    constexpr std::size_t length = 101;
    // A pass reads 1 MiB at a time: the first block ends with the row 10381, which a run reaches.
    const std::set<int> odd = {5, 10'379};
    {
        const auto table = session.create_table("kniha", parse_fields("text C(100)"));
        for (int row = 1; row <= rows; ++row) table->append({{"text", std::to_string(row)}});
        table->erase_all(where([](const Row& row) {
            return (row.record() % 7 == 0 && row.record() != 10'381) || row.record() == 1 ||
                   row.record() == rows;
        }));
    }
    std::string source = test::read_file(here.files.native("kniha.dbf"));
    const std::size_t header = load_le<std::uint16_t>(&source[8]);
    for (const int row : odd) source[header + (row - 1) * length] = 'x';
    test::write_file(here.files.native("kniha.dbf"), source);

    here.files.make_directory("kopie");
    Copies copies;
    const Cursor& book = session.open("kniha");
    copies.add(book, "kopie\\kept.dbf", whole_table() && without_deleted());
    copies.add(book, "kopie\\all.dbf", whole_table() && with_deleted());
    copies.sync();

    std::string kept, all;
    for (int row = 1; row <= rows; ++row) {
        std::string image = source.substr(header + (row - 1) * length, length);
        if (odd.contains(row)) image[0] = ' ';
        if (image[0] == ' ') kept += image;
        all += image;
    }
    for (const auto& [name, expected] : {std::pair{"kept", &kept}, {"all", &all}}) {
        const std::string copy = test::read_file(here.files.native(fmt::format("kopie\\{}.dbf", name)));
        const std::size_t start = load_le<std::uint16_t>(&copy[8]);
        EXPECT_EQ(load_le<std::uint32_t>(&copy[4]), expected->size() / length) << name;
        EXPECT_TRUE(copy.substr(start, expected->size()) == *expected) << name;
        EXPECT_EQ(copy.size(), start + expected->size() + 1) << name;
    }
}

// A cursor's buffered changes go into its copy, also where its stored rows would go over as they are.
TEST_F(CopiesTest, BufferedChangesReachTheCopy) {
    {
        const auto table = session.create_table("kniha", parse_fields("text C(20)"));
        for (int row = 1; row <= 5; ++row) table->append({{"text", std::to_string(row)}});
    }
    Cursor& book = session.open("kniha");
    book.set_buffering(Buffering::optimistic_table);
    book.go(2);
    book.set("text", "zmeneny");
    book.go(4);
    book.erase();
    book.append({{"text", "novy"}});
    here.files.make_directory("kopie");

    Copies copies;
    copies.add(book, "kopie\\kniha.dbf", whole_table() && without_deleted());
    copies.sync();

    EXPECT_THAT(lines_of(*session.open_private("kopie\\kniha")),
                ElementsAre("1", "zmeneny", "3", "5", "novy"));
    book.revert();
}

// Written behind, copies over old files of their names in either spelling, a name copied twice and a namesake
// in the directory end as they do when written in turn, and the observer hears the same of them.
TEST_F(CopiesTest, CopiesWrittenBehindEndAsThoseWrittenInTurn) {
    {
        const auto table = session.create_table("velka", parse_fields("kod C(8), poznamka M"));
        for (int row = 0; row < 5'000; ++row)
            table->append({{"kod", fmt::format("{:08}", row)}, {"poznamka", std::string(row % 300, 'm')}});
        session.create_table("bez", parse_fields("kod C(8)"))->append({{"kod", "X"}});
    }
    std::map<std::string, std::vector<std::string>> events;
    for (const bool behind : {false, true}) {
        const std::string directory = behind ? "pozadie" : "kopie";
        here.files.make_directory(directory);
        const std::vector<std::string> old = {directory + "\\velka.dbf", directory + "\\VELKA.FPT",
                                              directory + "\\bez.fpt"};
        for (const std::string& file : old) here.files.write(file, std::string(3'000'000, 'o'));
        here.files.write(directory + "\\iny.dbf", "namesake");
        Recorder recorder(here.files.system());
        {
            Copies copies(&recorder, Copies::Durability::none);
            copies.write_over(here.files, old);
            if (behind) copies.write_behind();
            for (const auto& [name, as] : std::vector<std::pair<const char*, const char*>>{{"velka", "velka"},
                                                                                           {"bez", "bez"},
                                                                                           {"bez", "velka"},
                                                                                           {"velka", "bez"},
                                                                                           {"bez", "iny"}}) {
                copies.add(session.open(name), fmt::format("{}\\{}.dbf", directory, as));
                session.close(name);
            }
            copies.sync();
        }
        for (const auto& [path, told] : recorder.told) {
            for (const std::string& event : told.events)
                events[directory].push_back(host::path::name(path) + " " + event);
        }
    }
    here.files.wait_for_removals();
    EXPECT_EQ(test::read_tree(here.files.native("kopie")), test::read_tree(here.files.native("pozadie")));
    EXPECT_EQ(events["kopie"], events["pozadie"]);
}

}  // namespace
}  // namespace virmo::db
