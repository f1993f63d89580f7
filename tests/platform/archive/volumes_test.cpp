#include "platform/archive/volumes.h"

#include "fixture.h"

namespace virmo::archive {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

class Volumes : public ArchiveTest {
protected:
    std::vector<std::string> pack(const Tree& content, std::uint32_t size) {
        return pack_volumes(files, "D:\\set\\firma", lay(content), size);
    }
    std::vector<std::string> unpack(const std::string& volume = "firma_1.cab") {
        return unpack_volumes(files, "D:\\set\\" + volume, "D:\\out");
    }

    const Tree three_volumes{{"a.dbf", noise(1500)}, {"b.dbf", noise(1000)}};
};

std::uint64_t size_of_set(host::Files& files, const std::vector<std::string>& volumes) {
    std::uint64_t size = 0;
    for (const std::string& volume : volumes) size += files.status(volume)->size;
    return size;
}

// Files cross volumes, and so do blocks, whose history lies in the volume before theirs.
TEST_F(Volumes, EveryReaderGetsTheSameBytesBack) {
    const Tree content{{"a.dbf", noise(2'500'000)},
                       {"blok.dbf", noise(32'768)},
                       {"empty.fpt", ""},
                       {"prázdne ľ.dbf", std::string(2'000'000, ' ')},
                       {"x.txt", "x"},
                       {"z.fpt", ""},
                       {"zaznamy.dbf", records(3'000'000)}};
    for (const std::uint32_t size : {20'000U, 300'000U, 1'400'000U, 8'000'000U}) {
        SCOPED_TRACE(size);
        const std::vector<std::string> volumes = pack(content, size);
        EXPECT_EQ(tree("set").size(), volumes.size()) << "the longer, older set is gone";
        for (const std::string& volume : volumes) EXPECT_LE(files.status(volume)->size, size);
        EXPECT_LT(size_of_set(files, volumes), 2'500'000 + 32'768 + 200'000)
            << "blocks refer to their history";

        const std::string first = drives / "d/set/firma_1.cab";
        const std::string place = std::to_string(size);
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
    const std::vector<std::string> older = pack(three_volumes, 1024);
    const Tree old_set = tree("set");
    const std::vector<std::string> sources = lay(content);
    for (const bool finished : {false, true}) {
        VolumePacker packer(files);
        for (const std::string& source : sources) packer.add(source);
        EXPECT_THAT(packer.sources(), testing::ContainerEq(sources));
        EXPECT_TRUE(tree("set") == old_set);
        if (finished) {
            EXPECT_THAT(packer.finish("D:\\set\\firma", 20'000'000), testing::SizeIs(2));
        }
    }
    unpack();
    EXPECT_TRUE(tree("out") == content);
}

TEST_F(Volumes, AVolumeMayEndAtAnyByteOfABlockOrBetweenFiles) {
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
    pack_volumes(files, "D:\\set\\firma", lay(three_volumes), 1024,
                 [&](std::uint64_t done, std::uint64_t total) {
                     last = {done, total};
                 });

    EXPECT_THAT(last, testing::Pair(2500, 2500));
    files.rename("D:\\set\\firma_3.cab", "D:\\set\\FIRMA_3.CAB");
    EXPECT_THAT(volume_set(files, "D:\\set\\firma_2.cab"),
                ElementsAre("D:\\set\\firma_1.cab", "D:\\set\\firma_2.cab", "D:\\set\\firma_3.cab"));
}

TEST_F(Volumes, AMissingShortOrForeignVolumeUnpacksNothing) {
    pack(three_volumes, 1024);
    const std::string foreign = files.read("D:\\set\\firma_2.cab");
    while (files.read("D:\\set\\firma_2.cab") == foreign) pack(three_volumes, 1024);

    const auto is_whole = [&] { return is_whole_set(files, "D:\\set\\firma_2.cab"); };
    EXPECT_TRUE(is_whole());
    for (const auto& [name, bytes] : tree("set")) {
        const std::string path = "D:\\set\\" + name;
        files.remove(path);
        EXPECT_FAILS(unpack("firma_2.cab"), Errc::file_not_found, name);
        EXPECT_FALSE(is_whole()) << name;
        files.write(path, bytes.substr(0, bytes.size() - 1));
        EXPECT_FAILS(unpack(), Errc::damaged_file, name);
        EXPECT_FALSE(is_whole()) << name;
        files.write(path, bytes);
    }
    files.write("D:\\set\\firma_2.cab", foreign);
    EXPECT_FAILS(unpack(), Errc::damaged_file, "not of one set");
    EXPECT_FALSE(is_whole());
    EXPECT_THAT(tree("out"), IsEmpty());
}

// The second set's last volume holds blocks that refer back into the volume before it.
TEST_F(Volumes, NoDamagedByteGivesWrongFiles) {
    for (const Tree& content : {three_volumes, Tree{{"zaznamy.dbf", records(70'000)}}}) {
        const std::string volume = pack(content, 1024).back();
        const std::string sound = files.read(volume);
        for (std::size_t at = 0; at < sound.size(); ++at) {
            std::string damaged = sound;
            damaged[at] ^= 4;
            files.write(volume, damaged);
            const bool unpacked = attempt([&] { unpack(); });
            ASSERT_TRUE(tree("out") == (unpacked ? content : Tree())) << volume << " " << at;
            for (const auto& file : files.list_files("D:\\out")) files.remove(file.path);
        }
    }
}

TEST_F(Volumes, AnEntryCannotLeaveTheDirectory) {
    pack({{"a", "sound"}, {"xxxxxx", "evil"}}, 4096);
    std::string cabinet = files.read("D:\\set\\firma_1.cab").replace(40, 4, "none");  // no seal
    const std::size_t name = cabinet.find("xxxxxx");

    for (const char* evil : {"..\\bad", "../bad", "\\a\\bad", "C:\\bad", "a/../b"}) {
        files.write("D:\\set\\firma_1.cab", cabinet.replace(name, 6, evil));
        EXPECT_FAILS(unpack(), Errc::invalid_path, evil);
    }
    EXPECT_THAT(tree("out"), IsEmpty());
}

TEST_F(Volumes, AFailedWriteLeavesNoVolume) {
    for (int n = 1;; ++n) {
        machine.disk.plan(test::FaultyDisk::Fault::once, n);
        const bool packed = attempt([&] { pack(three_volumes, 1024); });
        ASSERT_NE(packed, machine.disk.struck()) << n;
        if (packed) break;
        EXPECT_THAT(tree("set"), IsEmpty()) << n;
    }
}

}  // namespace
}  // namespace virmo::archive
