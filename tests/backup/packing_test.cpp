/*
 * Packs the small company's files and unpacks them again, as a set of volumes, as one ZIP file and
 * table by table. D:\ZALOHA is where archives are written and, through unpack, where they are
 * read. The tests look at the unpack directory afterwards, since a failed run must leave nothing
 * there that could pass for restored data.
 */
#include <random>

#include "backup_fixture.h"

namespace virmo::backup {
namespace {

using namespace testing;

class Packing : public SmallCompany {
protected:
    Packing() {
        pc.files.make_directory("D:\\ZALOHA");
        engine->cadrzapak = "D:\\ZALOHA";
    }

    // Sets the source directory on each call because a test may have put a new engine in place.
    bool unpack(const std::optional<std::string>& name = {}) {
        engine->cadrdirpak = "D:\\ZALOHA";
        return engine->rozpakcab(name);
    }
};

TEST_F(Packing, ASetIsUnpackedWholeFromAnyVolumeOrNotAtAll) {
    std::string bytes(3000, '\0');
    std::ranges::generate(bytes, std::mt19937());
    pc.files.write("big.bin", bytes);
    engine->csubzapak = "big.bin";
    // Random bytes hardly compress, so 3000 of them cannot fit two volumes of 1200 and need a
    // third.
    engine->nvelkostmedia = 1200;
    ASSERT_TRUE(engine->zapakcabsub());
    ASSERT_THAT(names_in("D:\\ZALOHA"), ElementsAre("FIRMA_1.CAB", "FIRMA_2.CAB", "FIRMA_3.CAB"));
    test::write_file(installation / "FIRMA/TEMP/ODZAL/stale.dbf", "stale");

    EXPECT_TRUE(unpack("firma_2.cab"));
    EXPECT_THAT(test::read_tree(installation / "FIRMA/TEMP/ODZAL"), ElementsAre(Pair("big.bin", bytes)));

    // The full copy unpacked above is gone after this failure too, so nothing old can be taken for
    // the result.
    pc.files.remove("D:\\ZALOHA\\firma_3.cab");
    EXPECT_FALSE(unpack());
    EXPECT_THAT(names_in(engine->cadrrozpak), IsEmpty());
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(HasSubstr("firma_3.cab")));
}

TEST_F(Packing, AZipFileOpensOnlyInAnInstallationWithItsPassword) {
    const auto engine_with = [&](const char* password) {
        pc.variables.set("e_zheslo", password);
        engine = make_engine();
        engine->lcipak = engine->lzip = true;
    };
    engine_with("heslo");
    ASSERT_TRUE(engine->zalohadat());

    engine_with("ine");
    EXPECT_FALSE(unpack());
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(EndsWith("ochranou osobných údajov a je zakázaná !")));
    EXPECT_THAT(names_in(engine->cadrrozpak), IsEmpty());

    // As from a diskette: the archive lies in the very directory that is emptied first.
    engine_with("heslo");
    pc.files.copy("D:\\ZALOHA\\firma.zip", engine->cadrrozpak + "\\FIRMA.ZIP");
    engine->cadrdirpak = engine->cadrrozpak;
    EXPECT_TRUE(engine->rozpakcab());
    EXPECT_THAT(rows_of(engine->cadrrozpak + "\\partner", "kod"), ElementsAre("P1", "P2"));
}

TEST_F(Packing, TheCompanysDirectoryIsNeverEmptiedForUnpacking) {
    const auto before = live_files();
    engine->cadrrozpak = "C:\\VIRMO\\FIRMA";

    EXPECT_FALSE(unpack());
    EXPECT_EQ(live_files(), before);
}

TEST_F(Packing, TablesPackedOneByOneComeBack) {
    engine->vytvorzoznamdbf();
    // cadrzaloha is the source in both directions: the live tables for zapak, then the packed
    // files for rozpak.
    engine->cadrzaloha = engine->cadrdata;
    engine->zapak();
    EXPECT_THAT(names_in("D:\\ZALOHA"),
                ElementsAre("DOKLADY.EPK", "PARTNER.EPK", "PARTNER.EPT", "RIADKY.EPK"));

    engine->cadrzaloha = "D:\\ZALOHA";
    engine->cadrrozpak = "D:\\";
    engine->rozpak();
    EXPECT_EQ(rows_of("D:\\partner"), rows_of("partner"));
}

}  // namespace
}  // namespace virmo::backup
