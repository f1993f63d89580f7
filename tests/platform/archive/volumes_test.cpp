/*
 * Packs files into sets of cabinet volumes and unpacks them, with cabextract and 7z as independent
 * readers. The short calls pack_volumes and unpack_volumes do a whole job; VolumePacker takes
 * files one by one, even while they still grow, and writes the set in finish. Sources, sets and
 * results have folders of their own, so a test can compare whole trees and notice any file too
 * many. Other tests break the disk, the volumes or the order of calls, and expect an error with
 * nothing half done left behind.
 */
#include "platform/archive/volumes.h"

#include <filesystem>
#include <semaphore>

#include "fixture.h"
#include "platform/archive/cabinet.h"
#include "platform/host/machine_facts.h"

namespace virmo::archive {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Volumes : public ArchiveTest {
protected:
    // Only the paths given by lay are packed, so files left in D:\in by an earlier call do no
    // harm.
    std::vector<std::string> pack(const Tree& content, std::uint32_t size) {
        return pack_volumes(files, "D:\\set\\firma", lay(content), size);
    }
    std::vector<std::string> unpack(const std::string& volume = "firma_1.cab") {
        return unpack_volumes(files, "D:\\set\\" + volume, "D:\\out");
    }

    // Noise doesn't shrink, so the 2500 bytes can't fit into two volumes of 1024 and take three.
    const Tree three_volumes{{"a.dbf", noise(1500)}, {"b.dbf", noise(1000)}};
};

std::uint64_t size_of_set(host::Files& files, const std::vector<std::string>& volumes) {
    std::uint64_t size = 0;
    for (const std::string& volume : volumes) size += files.status(volume)->size;
    return size;
}

// Files cross volumes, and so do blocks, whose history lies in the volume before theirs.
TEST_F(Volumes, EveryReaderGetsTheSameBytesBack) {
    // Holds the edge cases side by side: a file of just one full block of 32,768 bytes, empty
    // files in the middle and near the end, a name outside ASCII, and long runs that shrink to
    // almost nothing.
    const Tree content{{"a.dbf", noise(2'500'000)},
                       {"blok.dbf", noise(32'768)},
                       {"empty.fpt", ""},
                       {"prázdne ľ.dbf", std::string(2'000'000, ' ')},
                       {"x.txt", "x"},
                       {"z.fpt", ""},
                       {"zaznamy.dbf", records(3'000'000)}};
    // The sizes rise, so each set has fewer volumes than the one it replaces, and a volume left
    // over would show in the count.
    for (const std::uint32_t size : {20'000U, 300'000U, 1'400'000U, 8'000'000U}) {
        SCOPED_TRACE(size);
        const std::vector<std::string> volumes = pack(content, size);
        EXPECT_EQ(tree("set").size(), volumes.size()) << "the longer, older set is gone";
        for (const std::string& volume : volumes) EXPECT_LE(files.status(volume)->size, size);
        // The noise can't shrink, which leaves 200,000 bytes for all the rest. Without history the
        // records alone would take more than 1,500,000.
        EXPECT_LT(size_of_set(files, volumes), 2'500'000 + 32'768 + 200'000)
            << "blocks refer to their history";

        const std::string first = drives / "d/set/firma_1.cab";
        // Each size unpacks into new folders; in a shared one, a file from the round before could
        // hide one that is missing now.
        const std::string place = std::to_string(size);
        // Starts from the last volume, while the other readers get the first: any volume must lead
        // to the whole set.
        unpack_volumes(files, volumes.back(), "D:\\ours" + place);
        test::output_of({"cabextract", "-d", drives / ("d/cabextract" + place), first});
        test::output_of({"env", "LC_ALL=C.UTF-8", "7z", "x", "-o" + drives / ("d/7z" + place), first});
        for (const char* reader : {"ours", "cabextract", "7z"})
            EXPECT_TRUE(tree(reader + place) == content) << reader;
    }
}

// More is packed than may wait in memory, and one volume holds more than that alone: compression pauses until
// the set is written, and goes on while it is.
TEST_F(Volumes, APackerFedFileByFileTouchesTheSetOnlyWhenItFinishes) {
    const Tree content{{"a.dbf", noise(24'000'000)}, {"b.fpt", records(100'000)}};
    // An older set under the same name, to show that adding files doesn't disturb it.
    const std::vector<std::string> older = pack(three_volumes, 1024);
    const Tree old_set = tree("set");
    const std::vector<std::string> sources = lay(content);
    // In the first round the packer is dropped without finish. The older set must survive that
    // too, which the comparison in the second round confirms.
    for (const bool finished : {false, true}) {
        VolumePacker packer(files);
        for (const std::string& source : sources) packer.add(source);
        EXPECT_THAT(packer.sources(), testing::ContainerEq(sources));
        EXPECT_TRUE(tree("set") == old_set);
        if (finished) {
            // 24,000,000 bytes of noise at 20,000,000 a volume make two.
            EXPECT_THAT(packer.finish("D:\\set\\firma", 20'000'000), testing::SizeIs(2));
        }
    }
    unpack();
    EXPECT_TRUE(tree("out") == content);
}

/// A file written as a table's copy is: a head that is written again at the end, and a body that grows in
/// runs, each final once it is there.
struct Growing {
    std::string name;
    std::size_t head_size;
    // What follows the head; may be 0, for a file that is all head or empty.
    std::size_t body_size;
    std::size_t run;
};

// The files grow side by side. The history of the first file's second batch reaches back into its head, and
// its first batch holds a block whose history is the head; the head's first version looks like the body, so
// a block compressed against it would come back wrong. With one maker, every thread but one compresses while
// they grow; with makers that claim every processor, one does, and the rest join it while the set is written.
class GrowingFiles : public Volumes, public testing::WithParamInterface<bool> {};

TEST_P(GrowingFiles, ComeBackAsTheyEnded) {
    // The first body takes two runs, one of 1,048,576 bytes and one of 851,424, and the others end
    // after a different number of rounds. The last two files never report any growth and still
    // have to be packed.
    const std::vector<Growing> growing = {{"a.dbf", 250'000, 1'900'000, 1 << 20},
                                          {"a.fpt", 512, 700'000, 300'000},
                                          {"small.dbf", 300, 20'000, 5'000},
                                          {"rowless.dbf", 400, 0, 1},
                                          {"empty.fpt", 0, 0, 1}};
    const std::string body = records(2'000'000);
    Tree content;
    for (const Growing& file : growing)
        content[file.name] = noise(file.head_size) + body.substr(0, file.body_size);

    files.make_directory("D:\\in");
    const bool makers_claim_every_processor = GetParam();
    VolumePacker packer(files, "D:\\in", makers_claim_every_processor ? host::usable_processors() + 1 : 1);
    std::vector<std::unique_ptr<host::File>> written;
    std::vector<std::size_t> numbers;
    for (const Growing& file : growing) {
        written.push_back(files.open("D:\\in\\" + file.name, host::Access::create));
        written.back()->write(0, body.substr(body.size() - file.head_size));
        numbers.push_back(packer.add_growing("D:\\in\\" + file.name));
    }
    std::vector<std::size_t> grown(growing.size());
    // Gives each file one run in turn and stops after a round in which none had anything left.
    for (bool more = true; more;) {
        more = false;
        for (std::size_t index = 0; index < growing.size(); ++index) {
            const Growing& file = growing[index];
            const std::string run =
                body.substr(grown[index], std::min(file.run, file.body_size - grown[index]));
            if (run.empty()) continue;
            const std::uint64_t at = file.head_size + grown[index];
            written[index]->write(at, run);
            // Told only after the bytes are written, as the packer may read them from then on. The
            // end is exclusive: the first run of a.dbf is 250,000 to 1,298,576.
            packer.grown(numbers[index], at, at + run.size());
            grown[index] += run.size();
            more = true;
        }
    }
    for (std::size_t index = 0; index < growing.size(); ++index) {
        // The final head must be in place before complete, which tells the packer that the whole
        // file may be read.
        written[index]->write(0, content[growing[index].name].substr(0, growing[index].head_size));
        EXPECT_EQ(packer.complete(numbers[index]).size, content[growing[index].name].size());
    }
    packer.finish("D:\\set\\firma", 1'400'000);

    const std::string first = drives / "d/set/firma_1.cab";
    unpack();
    test::output_of({"cabextract", "-d", drives / "d/cabextract", first});
    test::output_of({"7z", "x", "-o" + drives / "d/7z", first});
    for (const char* reader : {"out", "cabextract", "7z"}) EXPECT_TRUE(tree(reader) == content) << reader;
}

INSTANTIATE_TEST_SUITE_P(Volumes, GrowingFiles, testing::Bool());

TEST_F(Volumes, AFileThatDoesNotGrowAsToldIsRefused) {
    const std::string path = lay({{"a.dbf", noise(1000)}})[0];
    // In turn: a gap between 200 and 300, a claim of 2000 bytes in a file of 1000, a size one byte
    // over what a cabinet can hold, and a finish while a file is still growing.
    const std::vector<std::function<void(VolumePacker&, std::size_t)>> refused = {
        [](VolumePacker& packer, std::size_t file) {
            packer.grown(file, 100, 200), packer.grown(file, 300, 400);
        },
        [](VolumePacker& packer, std::size_t file) { packer.grown(file, 100, 2000), packer.complete(file); },
        [](VolumePacker& packer, std::size_t file) { packer.grown(file, 0, cabinet::largest_file + 1); },
        [](VolumePacker& packer, std::size_t) { packer.finish("D:\\set\\firma", 1024); },
    };
    for (const auto& step : refused) {
        VolumePacker packer(files);
        const std::size_t file = packer.add_growing(path);
        // The error may come from any call of the step, since a false claim can show only when the
        // file is completed.
        EXPECT_THAT([&] { step(packer, file); }, testing::Throws<Error>());
    }
    EXPECT_THAT(tree("set"), IsEmpty());
}

// Until the first file is complete, nothing can take the compressed blocks of the others.
TEST_F(Volumes, BlocksBeyondTheMemoryWaitOnTheDiskAndLeaveNothingThere) {
    const Tree content{{"a.dbf", "head"}, {"b.dbf", noise(16'000'000)}, {"c.fpt", records(3'000'000)}};
    const std::vector<std::string> sources = lay(content);
    // Atomic, and paired with a semaphore, because the disk may be used from the packer's own
    // threads while the test waits.
    std::atomic<int> spills = 0;
    std::counting_semaphore<> spilled(0);
    machine.disk.on_change = [&](std::string_view change, const std::string& path) {
        // The spill file is known by its place among the sources and the dot at the start of its
        // name.
        if (change != "create" || path.find("/in/.") == std::string::npos) return;
        ++spills;
        spilled.release();
    };
    for (const bool finished : {false, true}) {
        VolumePacker packer(files, "D:\\in");
        const std::size_t first = packer.add_growing(sources[0]);
        for (const std::string& source : {sources[1], sources[2]}) packer.add(source);
        // Waits until the blocks no longer fit in memory; the limit turns a spill that never comes
        // into a failure instead of a hang.
        ASSERT_TRUE(spilled.try_acquire_for(std::chrono::minutes(1)));
        // One spill file for each packer: 1 in the first round, 2 in the second.
        ASSERT_EQ(spills, int(finished) + 1);
        if (finished) {
            // The file was whole from the start, so complete can follow without any call of grown.
            packer.complete(first);
            packer.finish("D:\\set\\firma", 8'000'000);
        }
    }
    // Just the three sources. The spill file has to vanish after the abandoned round as well as
    // after the finished one.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(drives / "d/in"), {}), 3);
    unpack();
    EXPECT_TRUE(tree("out") == content);
}

// On a full disk, say: the blocks wait in memory then, and the compression pauses, as without a spill file.
TEST_F(Volumes, BlocksThatTheDiskRefusesWaitInMemory) {
    const Tree content{{"a.dbf", "head"}, {"b.dbf", noise(16'000'000)}, {"c.fpt", records(3'000'000)}};
    const std::vector<std::string> sources = lay(content);
    std::counting_semaphore<> refused(0);
    machine.disk.on_change = [&](std::string_view change, const std::string& path) {
        if (change != "write" || path.find("/in/.") == std::string::npos) return;
        // Released before the error is thrown, so that the test learns of the refusal and then
        // completes the first file.
        refused.release();
        fail(Errc::disk_full, "No room for {}", path);
    };
    VolumePacker packer(files, "D:\\in");
    const std::size_t first = packer.add_growing(sources[0]);
    for (const std::string& source : {sources[1], sources[2]}) packer.add(source);
    ASSERT_TRUE(refused.try_acquire_for(std::chrono::minutes(1)));
    packer.complete(first);
    packer.finish("D:\\set\\firma", 8'000'000);

    unpack();
    EXPECT_TRUE(tree("out") == content);
}

// Compression pauses when the memory is full, and the files wait for it.
TEST_F(Volumes, AFileHoldsNoDescriptorWhileItWaits) {
    const auto descriptors = [] {
        // The listing itself holds a descriptor, but it does so in both counts and cancels out.
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"), {});
    };
    Tree content;
    // The size seeds the noise, so every file has its own content and a mix-up would be noticed.
    for (int file = 0; file < 400; ++file) content[fmt::format("t{:03}.dbf", file)] = noise(40'000 + file);
    const std::vector<std::string> sources = lay(content);

    VolumePacker packer(files);
    const auto before = descriptors();
    for (const std::string& source : sources) packer.add(source);
    // At most one open file for each thread that compresses, however many of the 400 are waiting.
    EXPECT_LE(descriptors(), before + host::usable_processors());
    packer.finish("D:\\set\\firma", 8'000'000);
    unpack();
    EXPECT_TRUE(tree("out") == content);
}

TEST_F(Volumes, AVolumeMayEndAtAnyByteOfABlockOrBetweenFiles) {
    // A block that shrinks to very little, a short one that doesn't shrink, an empty file and
    // another small one lie close together, so a small shift moves the end of a volume from one
    // into the next.
    const Tree content{{"a", std::string(32'768, 'a') + noise(900)}, {"b", ""}, {"c", noise(70)}};
    for (std::uint32_t size = 1024; size < 1300; ++size) {
        for (const std::string& volume : pack(content, size)) ASSERT_LE(files.status(volume)->size, size);
        unpack();
        ASSERT_TRUE(tree("out") == content) << size;
        if (size % 7 == 0) test::output_of({"7z", "t", drives / "d/set/firma_1.cab"});
    }
}

TEST_F(Volumes, AnyVolumeNamesItsSetAndProgressEndsAtTheTotal) {
    std::pair<std::uint64_t, std::uint64_t> last;
    // The total counts the bytes of the sources, 1500 + 1000, and not what they pack to.
    pack_volumes(files, "D:\\set\\firma", lay(three_volumes), 1024,
                 [&](std::uint64_t done, std::uint64_t total) {
                     last = {done, total};
                 });

    EXPECT_THAT(last, testing::Pair(2500, 2500));
    // The volume is found in spite of its capitals and reported under the name that the set gives
    // it.
    files.rename("D:\\set\\firma_3.cab", "D:\\set\\FIRMA_3.CAB");
    EXPECT_THAT(volume_set(files, "D:\\set\\firma_2.cab"),
                ElementsAre("D:\\set\\firma_1.cab", "D:\\set\\firma_2.cab", "D:\\set\\firma_3.cab"));
}

TEST_F(Volumes, AMissingShortOrForeignVolumeUnpacksNothing) {
    pack(three_volumes, 1024);
    // A volume with the right name and number but from an earlier packing. Packing repeats until
    // the second volume differs, as otherwise there would be nothing foreign about it.
    const std::string foreign = files.read("D:\\set\\firma_2.cab");
    while (files.read("D:\\set\\firma_2.cab") == foreign) pack(three_volumes, 1024);

    const auto is_whole = [&] { return is_whole_set(files, "D:\\set\\firma_2.cab"); };
    EXPECT_TRUE(is_whole());
    for (const auto& [name, bytes] : tree("set")) {
        const std::string path = "D:\\set\\" + name;
        files.remove(path);
        // Asks by the second volume, which in one of the rounds is the missing one itself.
        EXPECT_FAILS(unpack("firma_2.cab"), Errc::file_not_found, name);
        EXPECT_FALSE(is_whole()) << name;
        files.write(path, bytes.substr(0, bytes.size() - 1));
        EXPECT_FAILS(unpack(), Errc::damaged_file, name);
        EXPECT_FALSE(is_whole()) << name;
        // Put back before the next round, so that only one volume is at fault at a time.
        files.write(path, bytes);
    }
    files.write("D:\\set\\firma_2.cab", foreign);
    EXPECT_FAILS(unpack(), Errc::damaged_file, "not of one set");
    EXPECT_FALSE(is_whole());
    EXPECT_THAT(tree("out"), IsEmpty());
}

// The second set's last volume holds blocks that refer back into the volume before it.
TEST_F(Volumes, NoDamagedByteGivesWrongFiles) {
    // 70,000 bytes make two full blocks of 32,768 and a third of 4464, enough for blocks with a
    // history.
    for (const Tree& content : {three_volumes, Tree{{"zaznamy.dbf", records(70'000)}}}) {
        const std::string volume = pack(content, 1024).back();
        const std::string sound = files.read(volume);
        for (std::size_t at = 0; at < sound.size(); ++at) {
            std::string damaged = sound;
            // Turns over a single bit, for each byte of the volume in turn.
            damaged[at] ^= 4;
            files.write(volume, damaged);
            // Not every byte has to matter to the reader, so unpacking may succeed. Then the files
            // must be right, and after an error none may be there.
            const bool unpacked = attempt([&] { unpack(); });
            ASSERT_TRUE(tree("out") == (unpacked ? content : Tree())) << volume << " " << at;
            // Emptied, or the files of this round would be taken for results of the next.
            for (const auto& file : files.list_files("D:\\out")) files.remove(file.path);
        }
    }
}

TEST_F(Volumes, AnEntryCannotLeaveTheDirectory) {
    pack({{"a", "sound"}, {"xxxxxx", "evil"}}, 4096);
    std::string cabinet = files.read("D:\\set\\firma_1.cab").replace(40, 4, "none");  // no seal
    const std::size_t name = cabinet.find("xxxxxx");

    // All have six characters, as many as the name they replace, so the rest of the cabinet keeps
    // its offsets and the next one fits at the same place.
    for (const char* evil : {"..\\bad", "../bad", "\\a\\bad", "C:\\bad", "a/../b"}) {
        files.write("D:\\set\\firma_1.cab", cabinet.replace(name, 6, evil));
        EXPECT_FAILS(unpack(), Errc::invalid_path, evil);
    }
    // Not even the harmless first entry may be written when a later one is refused.
    EXPECT_THAT(tree("out"), IsEmpty());
}

TEST_F(Volumes, AFailedWriteLeavesNoVolume) {
    // Fails one change to the disk per round, each time a later one, until a round ends before its
    // fault is due.
    for (int n = 1;; ++n) {
        machine.disk.plan(test::FaultyDisk::Fault::once, n);
        const bool packed = attempt([&] { pack(three_volumes, 1024); });
        // Either the fault struck and packing reported it, or neither happened. An error that is
        // swallowed fails here.
        ASSERT_NE(packed, machine.disk.struck()) << n;
        if (packed) break;
        EXPECT_THAT(tree("set"), IsEmpty()) << n;
    }
}

}  // namespace
}  // namespace virmo::archive
