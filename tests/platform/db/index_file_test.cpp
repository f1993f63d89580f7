/*
 * Drives an index file and a std::set of key and record pairs through the same changes, and
 * demands that seeks and whole walks agree. The fixture keeps the file in memory with one index
 * open on it. Changes reach the file at a flush, so checks of stored content flush first and then
 * open a second reader. Further tests watch the file's size, its exact bytes, the exchange with
 * outside tools and the errors for damaged content.
 */
#include "platform/db/index_file.h"

#include <random>
#include <set>

#include "platform/base/bytes.h"
#include "support/errors.h"
#include "support/process.h"
#include "support/scratch.h"

namespace virmo::db {
namespace {

using namespace std::string_literals;
using Entries = std::vector<IndexEntry>;
using Model = std::set<IndexEntry>;

TagHeader tag_of(const std::string& name, std::size_t key_length, char pad = ' ') {
    TagHeader tag;
    tag.name = name, tag.expression = "nazov", tag.key_length = key_length, tag.pad = pad;
    return tag;
}

// The content must exist before an IndexFile opens it. Returning the file lets the fixture do both
// in one member initializer.
host::File& with_empty_index(host::File& file) {
    IndexFile::create(file);
    return file;
}

// The list is held by reference and must outlive the visitor. An entry is stored before the count
// is checked, so a limit of 1 yields one entry and then stops the walk.
IndexFile::Visitor collect(Entries& entries, std::size_t most = SIZE_MAX) {
    return [&entries, most](std::string_view key, std::uint32_t record) {
        entries.push_back({std::string(key), record});
        return entries.size() < most;
    };
}

// An empty key with record 0 comes before each entry, because the record numbers used here begin
// at 1.
Entries all_of(IndexFile& index, std::size_t tag = 0) {
    Entries entries;
    index.ascend(tag, "", 0, collect(entries));
    return entries;
}

// Leading zeros make the order of the texts that of the numbers: with eight places, 12 becomes
// 00000012.
Model numbered(std::uint32_t count, std::size_t key_length = 8) {
    Model entries;
    for (std::uint32_t i = 1; i <= count; ++i) entries.insert({fmt::format("{:0{}}", i, key_length), i});
    return entries;
}

class Index : public testing::Test {
protected:
    // The entries arrive shuffled, so the tag comes out right only if the key list really sorts
    // them.
    void add(const TagHeader& tag, const Model& model) {
        Entries shuffled(model.begin(), model.end());
        std::ranges::shuffle(shuffled, random);
        KeyList keys(tag.key_length);
        for (const auto& [key, record] : shuffled) keys.add(key, record);
        keys.sort();
        index.add_tag(tag, keys);
    }

    /// Keys share beginnings, end in pads, and hold bytes on both sides of the pad.
    IndexEntry random_entry(const TagHeader& tag, unsigned record_bits,
                            std::string_view letters = {"\0 ab\xFF", 5}) {
        // Half of the keys begin with a run of a's. For length 10, 7 of them and 9 further letters
        // make 16 bytes, which the resize cuts to 10; a shorter key is filled with pads.
        std::string key(random() % 2 == 0 ? 0 : random() % tag.key_length, 'a');
        for (auto more = random() % (tag.key_length + 1); more > 0; --more)
            key += letters[random() % letters.size()];
        key.resize(tag.key_length, tag.pad);
        // Adding 1 keeps record 0 out. With 31 bits the largest number is 2147483648, which still
        // fits the unsigned type.
        return {key, 1 + static_cast<std::uint32_t>(random() % (1U << record_bits))};
    }

    /// Checks the file as someone who opens it afresh sees it.
    void expect_stored(std::size_t tag, const Model& model) {
        index.flush();
        IndexFile reader(file);
        // A fresh reader is told the pad before it walks the tag.
        reader.set_pad(tag, index.tags()[tag].pad);
        Entries backwards;
        reader.descend(tag, {}, collect(backwards));
        ASSERT_TRUE(std::ranges::equal(all_of(reader, tag), model));
        // The downward walk starts without a bound, at the last entry, and must be the exact
        // reverse of the model. This tests the way back through the pages separately from the way
        // forward.
        ASSERT_TRUE(std::equal(backwards.rbegin(), backwards.rend(), model.begin(), model.end()));
    }

    // Ascending includes the probe itself, descending begins strictly below it. Between entries 1
    // and 3 a probe at 3 gives 3 upwards and 1 downwards, so the two walks neither overlap nor
    // leave a gap.
    void expect_neighbours(std::size_t tag, const Model& model, const IndexEntry& probe) {
        Entries after, before;
        index.ascend(tag, probe.key, probe.record, collect(after, 1));
        index.descend(tag, probe, collect(before, 1));
        const auto bound = model.lower_bound(probe);
        ASSERT_EQ(after, bound == model.end() ? Entries{} : Entries{*bound});
        ASSERT_EQ(before, bound == model.begin() ? Entries{} : Entries{*std::prev(bound)});
    }

    // The fixed seed makes a failure repeatable.
    std::mt19937 random{7};
    host::MemoryFile file{"kniha.cdx"};
    // Members are initialized in the order of declaration, so this one must stay below the file
    // that it opens.
    IndexFile index{with_empty_index(file)};
};

TEST_F(Index, RandomChangesAgreeWithASet) {
    for (const std::size_t length : {1U, 4U, 10U, 33U, 120U, 240U}) {
        SCOPED_TRACE(length);
        const TagHeader header = tag_of(fmt::format("T{}", length), length, length % 2 == 0 ? ' ' : '\0');
        // A new tag goes to the end, so the count before adding is its number.
        const std::size_t tag = index.tags().size();
        // The set drops duplicates, so the filling goes on until 700 entries differ. Even one-byte
        // keys allow it: 5 letters times 1024 records are 5120 pairs.
        Model model;
        while (model.size() < 700) model.insert(random_entry(header, 10));
        add(header, model);

        // Record numbers grow wider all the time. The tree first grows, then shrinks to nothing.
        for (unsigned step = 0; step < 4000 || !model.empty(); ++step) {
            // The width starts at 10 bits, has reached 30 at step 3000 and stops at 31 from step
            // 3150 on.
            IndexEntry entry = random_entry(header, std::min(31U, 10 + step / 150));
            // Eight steps in ten insert during the first 4000, later one in ten, so the model then
            // shrinks until the loop can end.
            if (random() % 10 < (step < 4000 ? 8 : 1)) {
                if (model.insert(entry).second) index.insert(tag, entry.key, entry.record);
            } else {
                // A random entry is seldom present, so the next one at or above it is removed
                // instead, or the first one when nothing follows.
                const auto found = model.lower_bound(entry);
                entry = model.extract(found == model.end() ? model.begin() : found).value();
                index.remove(tag, entry.key, entry.record);
            }
            // Every third probe gets a key of 0 to length + 1 bytes, so seeks also meet keys
            // shorter or longer than the stored ones.
            if (step % 3 == 0) entry.key.resize(random() % (length + 2));
            ASSERT_NO_FATAL_FAILURE(expect_neighbours(tag, model, entry));
            if (step % 1000 == 0 || model.empty()) {
                ASSERT_NO_FATAL_FAILURE(expect_stored(tag, model));
            }
        }
    }
}

TEST_F(Index, AscendingInsertionsFillPagesAndFreedPagesAreUsedAgain) {
    const Model model = numbered(20'000);
    add(tag_of("BULK", 8), model);
    index.flush();
    const auto one_tag = file.size();

    add(tag_of("SINGLY", 8), {});
    for (const auto& [key, record] : model) index.insert(1, key, record);
    expect_stored(1, model);
    const auto two_tags = file.size();
    // The size still includes the first tag, so the tag built by single insertions may take hardly
    // more room than the one built in bulk.
    EXPECT_LE(two_tags, 2 * one_tag);

    for (const auto& [key, record] : model) index.remove(1, key, record);
    for (const auto& [key, record] : model) index.insert(1, key, record);
    // Removing the first tag moves the second to number 0, which is why the next insertions go
    // there.
    index.remove_tag(0);
    // The raised record number makes new entries beside the old ones: 00000001 now has records 1
    // and 2. Their pages must come from the freed ones, or the file would grow.
    for (const auto& [key, record] : numbered(5'000)) index.insert(0, key, record + 1);
    index.flush();
    EXPECT_EQ(file.size(), two_tags);
}

TEST_F(Index, TheLongestKeysKeepTheTreeLowInAnyOrder) {
    Model model;
    // Four digits and 236 letters make 240 bytes, the longest key that is accepted; the next test
    // sees 241 refused.
    for (std::uint32_t i = 1; i <= 2000; ++i)
        model.insert({fmt::format("{:04}", i) + std::string(236, 'x'), i});
    add(tag_of("LONG", 240), {});
    for (auto entry = model.rbegin(); entry != model.rend(); ++entry)
        index.insert(0, entry->key, entry->record);
    expect_stored(0, model);
    // This allows two blocks of 512 bytes for each entry, 2048000 bytes for the 2000.
    EXPECT_LT(file.size(), 512 * 2 * model.size());
}

TEST_F(Index, TagsKeepTheirHeadersAndTheirOrder) {
    std::vector<TagHeader> tags = {
        {"ZOZNAM", "ucet+str(rok)", ".NOT.DELETED()", "SLOVAK", 20, true, true, true, true}};
    // The names run from T150 down to T1, so a file that gave its tags back sorted by name would
    // fail.
    for (int i = 150; i > 0; --i) tags.push_back(tag_of(fmt::format("T{}_NAME", i), 5, 0));
    for (const TagHeader& tag : tags) add(tag, {});
    index.remove_tag(3);
    tags.erase(tags.begin() + 3);
    index.flush();
    EXPECT_EQ(IndexFile(file).tags(), tags);

    // Refused are a name already in use, a name of 11 characters, and the key lengths 0 and 241.
    for (const TagHeader& tag :
         {tag_of("ZOZNAM", 5), tag_of("ELEVEN_LONG", 5), tag_of("A", 0), tag_of("A", 241)}) {
        EXPECT_FAILS(add(tag, {}), Errc::invalid_key, tag.name);
    }
}

TEST_F(Index, OthersSeeOnlyWhatWasFlushed) {
    Model model = numbered(300);
    add(tag_of("A", 8), model);
    index.flush();
    IndexFile other(file);
    other.set_pad(0, ' ');
    // This walk makes the other reader load pages before they change, so its later refresh has to
    // replace what it holds.
    all_of(other);

    for (std::uint32_t i = 1; i < 500; ++i) index.insert(0, "dropped ", i);
    add(tag_of("B", 8), model);
    // Discarding goes back to the last flush: the 499 insertions and the whole tag B vanish
    // together.
    index.discard();
    EXPECT_THAT(index.tags(), testing::ElementsAre(tag_of("A", 8)));

    index.insert(0, "kept    ", 301);
    model.insert({"kept    ", 301});
    index.flush();
    other.refresh();
    EXPECT_EQ(all_of(other), Entries(model.begin(), model.end()));
}

TEST_F(Index, ALeafHasItsBytes) {
    add(tag_of("A", 6), {{"abc   ", 1}, {"abde  ", 2}});
    // The key belongs between the two present ones, so the entry after it has to be stored anew
    // against a different predecessor.
    index.insert(0, "abd   ", 3);
    index.flush();

    // 18 bits of record, 3 of shared bytes, 3 of pads.
    std::string leaf =
        "\3\0\3\0\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xDA\1\xFF\xFF\3\0\7\7\22\3\3\3\1\0\x60\3\0\x68\2\0\x4C"s;
    // The last five bytes fill the page of 512. Key bytes grow from the end towards the front: abc
    // stands whole, abd adds its d, and abde adds its e.
    leaf.resize(507);
    EXPECT_EQ(file.read(1536, 512), leaf + "edabc");
}

TEST_F(Index, AnIndependentReaderFindsEveryEntry) {
    const test::Scratch scratch;
    const auto expect_read = [&](const Model& model) {
        index.flush();
        test::write_file(scratch / "a.cdx", file.read_all());
        std::string expected;
        for (const auto& [key, record] : model) {
            // The letters contain no space, so the first one found begins the padding. A key of
            // the full 30 bytes has none and is taken whole.
            expected += fmt::format("{} {}\n", key.substr(0, key.find(' ')), record);
        }
        EXPECT_TRUE(test::output_of({"index_dump", "--type=char", "--tag=NAZOV", scratch / "a.cdx"}) ==
                    expected);
    };
    const TagHeader tag = tag_of("NAZOV", 30);
    Model model;
    while (model.size() < 5000) model.insert(random_entry(tag, 16, "abc"));
    add(tag_of("OTHER", 8), numbered(10));
    add(tag, model);
    expect_read(model);

    // Each round adds an entry with a possibly much wider record number and removes the smallest,
    // so the tag hardly changes in size while its pages are rewritten.
    for (int i = 0; i < 3000; ++i) {
        const IndexEntry added = random_entry(tag, 30, "bcd");
        if (model.insert(added).second) index.insert(1, added.key, added.record);
        const IndexEntry removed = model.extract(model.begin()).value();
        index.remove(1, removed.key, removed.record);
    }
    expect_read(model);
}

TEST_F(Index, PagesOfAnIndependentWriterAreReadAndChanged) {
    // That writer cannot begin a file, and keeps the width that it finds for record numbers.
    Model model = {{"zzzzzzzz", 5000}};
    add(tag_of("NAZOV", 8), model);
    index.flush();
    const test::Scratch scratch;
    test::write_file(scratch / "a.cdx", file.read_all());
    test::output_of({"perl", "-MXBase::Index", "-e", R"(
for my $record (1 .. 400) {
    my $index = XBase::Index->new($ARGV[0], tag => 'NAZOV', type => 'C') or die;
    $index->insert('k' . $record * 37 % 1009, $record);
    $index->close;
})",
                     scratch / "a.cdx"});
    // The same formula as in the script, padded to eight bytes: record 28 gives 1036 % 1009 = 27,
    // hence k27.
    for (std::uint32_t record = 1; record <= 400; ++record)
        model.insert({fmt::format("k{:<7}", record * 37 % 1009), record});

    host::MemoryFile theirs("a.cdx", test::read_file(scratch / "a.cdx"));
    IndexFile reader(theirs);
    reader.set_pad(0, ' ');
    EXPECT_EQ(all_of(reader), Entries(model.begin(), model.end()));

    // Removing entry by entry makes this code rewrite and empty pages that it did not lay out
    // itself.
    for (const auto& [key, record] : model) reader.remove(0, key, record);
    EXPECT_EQ(all_of(reader), Entries());
}

TEST_F(Index, DamageIsAnErrorThatNamesTheFile) {
    add(tag_of("A", 8), numbered(1000));
    index.flush();
    // The key exists, but with record 5. Removing a pair that is not there is reported as damage.
    EXPECT_FAILS(index.remove(0, "00000005", 6), Errc::damaged_index, "kniha.cdx");

    const std::string sound = file.read_all();
    // The offsets hold for the file just built: the tag's header is its last 1024 bytes, and the
    // root page is the 512 before them.
    const std::size_t leaf = 1536, header = sound.size() - 1024, root = header - 512;
    std::string root_as_child;
    append_be<std::uint32_t>(root_as_child, static_cast<std::uint32_t>(root));
    const std::vector<std::pair<std::size_t, std::string>> faults = {
        {0, "\1\2\3\4"},             // the directory's root
        {header, "\0\0\0\x7F"s},     // the tag's root
        {header + 12, "\xF1"},       // key length
        {root + 2, "\xFF\xFF"},      // count of branches
        {root + 24, root_as_child},  // a circle downwards
        {leaf + 2, "\xFF\xFF"},      // count of entries
        {leaf + 8, "\0\6\0\0"s},     // a circle sideways
        {leaf + 20, "\x40"},         // record bits
        {leaf + 23, "\0"s},          // bytes to an entry
        {leaf + 26, "\xFF"},         // more shared bytes and pads than a key has
    };
    std::vector<std::string> files = {"", sound.substr(0, 1024), sound.substr(0, sound.size() - 1)};
    for (const auto& [at, bytes] : faults)
        files.push_back(std::string(sound).replace(at, bytes.size(), bytes));

    for (const std::string& bytes : files) {
        host::MemoryFile damaged("zly.cdx", bytes);
        // Opening and walking are tried together, since a fault may show at either step.
        const auto read = [&] {
            IndexFile opened(damaged);
            all_of(opened);
        };
        // The case is the position in the list: 0 to 2 are the empty and shortened files, and 3 is
        // the first of the faults.
        EXPECT_FAILS(read(), Errc::damaged_index, "zly.cdx") << "case " << &bytes - files.data();
    }
}

TEST(KeyList, KeepsTheFirstRecordOfEachKey) {
    KeyList keys(1);
    // Records come in falling order, even ones under a and odd ones under b, so the first of each
    // key, 2 and 1, is known only after sorting.
    for (std::uint32_t record = 100; record > 0; --record) keys.add(record % 2 == 0 ? "a" : "b", record);
    keys.sort();

    EXPECT_TRUE(keys.remove_repeated_keys());
    EXPECT_EQ(keys.entries(), "a\0\0\0\2b\0\0\0\1"s);
    // The result tells whether anything was removed, so a second call finds nothing to do.
    EXPECT_FALSE(keys.remove_repeated_keys());
}

}  // namespace
}  // namespace virmo::db
