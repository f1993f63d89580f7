/*
 * Backs a company up onto simulated diskettes and checks what lands on each one, which messages
 * appear and when a run fails. The engine speaks through `pc.dialogs`, and the tests' `on_message`
 * handlers act as the person at the drive by changing what `box` has inserted. `label_of` then
 * reads a diskette back, which also leaves that diskette in the drive for whatever follows.
 */
#include "backup/diskettes.h"

#include <random>

#include "backup_fixture.h"
#include "diskette_box.h"
#include "support/process.h"

namespace virmo::backup {
namespace {

using namespace testing;
using host::Button;

/// The company's tables pack into three volumes.
class Diskettes : public SmallCompany {
protected:
    Diskettes() {
        // The generator keeps its default seed, so the bytes are the same on every run, and they
        // hardly compress. At 1,400,000 bytes a volume, 3,000,000 bytes fill two volumes and start
        // a third.
        std::string bytes(3'000'000, '\0');
        std::ranges::generate(bytes, std::mt19937());
        pc.session.create_table("chyba", db::parse_fields("obsah W"))->append({{"obsah", Bytes{bytes}}});
        engine->cadrzaloha = "A:\\ZALOHA";
    }

    /// Its number, "+" when another follows, and its list of files.
    std::string label_of(int diskette) {
        box.insert(diskette);
        const std::optional<Marker> found = read_marker(pc.files, "A:\\ZALOHA\\DATZAL.MEM");
        if (!found) return "none";
        return found->datcdi.value_or("") + (found->datnex ? "+ " : " ") +
               text::join(rows_of("A:\\ZALOHA\\data.inf", "subor, disk"), " ");
    }

    DisketteBox box{installation.drives, pc};
};

TEST_F(Diskettes, EachGetsOneVolumeItsMarkerAndItsList) {
    engine->cmenocab = "tmpsro";
    pc.dialogs.on_message = [&](const host::Message&) { box.insert_next(); };

    ASSERT_TRUE(engine->zalohadat());

    EXPECT_THAT(pc.dialogs.texts(),
                ElementsAre("Vložte do mechaniky A disketu,\n\rktorú označte ako záložnú disketu č. 2",
                            EndsWith("3")));
    // Read in the order 3, 2, 1 so that diskette 1 stays in the drive for the direct reads of A:
    // below.
    EXPECT_EQ(label_of(3), "3 TMPSRO_3.CAB|3");
    EXPECT_EQ(label_of(2), "2+ TMPSRO_2.CAB|2");
    EXPECT_EQ(label_of(1), "1+ TMPSRO_1.CAB|1");
    EXPECT_THAT(rows_of("A:\\ZALOHA\\data.inf", "velkost"), ElementsAre("1400000"));
    // Another reader of tables sees the list as the older readers of diskettes expect it.
    EXPECT_EQ(test::python("import sys, dbfread\n"
                           "t = dbfread.DBF(sys.argv[1])\n"
                           "print([(f.name, f.type, f.length, f.decimal_count) for f in t.fields])\n"
                           "print([tuple(r.values()) for r in t])",
                           {pc.files.native("A:\\ZALOHA\\data.inf")}),
              "[('SUBOR', 'C', 40, 0), ('VELKOST', 'N', 14, 0), ('DISK', 'C', 1, 0)]\n"
              "[('TMPSRO_1.CAB', 1400000, '1')]\n");
    EXPECT_TRUE(pc.files.read("A:\\ZALOHA\\TMPSRO_1.CAB") == pc.files.read("TEMP\\ZAPAK\\tmpsro_1.cab"));
    // The list's DISK field is one character wide, so "*" follows 9, and the numbers then start
    // again at 1.
    EXPECT_THAT((Names{next_diskette("9"), next_diskette("*")}), ElementsAre("*", "1"));
}

TEST_F(Diskettes, OneWithoutRoomForAVolumeIsFullAtOnce) {
    // This leaves 1,457,664 - 100,000 = 1,357,664 bytes, less than a volume of 1,400,000. Diskette
    // 1 gets a marker with an empty list, and the volumes go to diskettes 2, 3 and 4.
    pc.files.write("A:\\STARE.TXT", std::string(100'000, 'x'));
    pc.dialogs.on_message = [&](const host::Message&) { box.insert_next(); };

    ASSERT_TRUE(engine->zalohadat());

    EXPECT_THAT(pc.dialogs.texts(), SizeIs(3));
    EXPECT_EQ(label_of(1), "1+ ");
    EXPECT_EQ(label_of(2), "2+ FIRMA_1.CAB|2");
    EXPECT_EQ(label_of(4), "4 FIRMA_3.CAB|4");

    // The reader passes over the empty one.
    const auto bytes = pc.session.open_private("chyba")->value("obsah");
    // Emptied first, so that only the restore can bring the bytes back.
    pc.session.open_private("chyba")->set("obsah", Bytes{});
    box.insert(1);
    pc.dialogs.on_message = [&](const host::Message& message) {
        // Other messages, such as the question answered with yes, must not move the box on.
        if (message.caption == "Výmena diskety") box.insert_next();
    };
    engine = make_engine();
    engine->cadrzaloha = "A:\\ZALOHA";
    engine->lzakkontzal = false;
    pc.dialogs.answers = {host::Button::yes};
    EXPECT_TRUE(engine->obnovadat());
    EXPECT_EQ(pc.session.open_private("chyba")->value("obsah"), bytes);
}

TEST_F(Diskettes, AnUnusableDisketteIsAskedAboutAndCancelFailsTheRun) {
    // Each message runs one entry and takes the answer at the same position in `answers`. `step`
    // is not checked against the array's length, so a further message needs a further entry in
    // both.
    const std::function<void()> person[] = {
        [] {},  // leaves the first one in
        [&] { box.eject(); },
        [&] { box.insert(2), pc.files.make_directory("A:\\tmp"); },
        [] {},
    };
    pc.dialogs.on_message = [&, step = 0](const host::Message&) mutable { person[step++](); };
    pc.dialogs.answers = {Button::ok, Button::retry, Button::retry, Button::cancel};

    EXPECT_FALSE(engine->zalohadat());

    EXPECT_THAT(pc.dialogs.texts(),
                ElementsAre(_, HasSubstr("A už patrí k tejto zálohe."), HasSubstr("A chýba alebo je vadná."),
                            HasSubstr("A je chránená proti zápisu.")));
    EXPECT_EQ(label_of(1), "1+ FIRMA_1.CAB|1");
    EXPECT_EQ(label_of(2), "none");
}

TEST_F(Diskettes, AFileTooLargeOrNobodyToChangeThemFailsTheRun) {
    engine->lzip = true;
    EXPECT_FALSE(engine->zalohadat());
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("Veľkosť súboru FIRMA.ZIPpresahuje kapacitu diskety, "
                                                "zazálohovať na disketu nie je možné..."));
    EXPECT_EQ(label_of(1), "none");

    engine->lzip = false;
    // Diskette 1 is written before a change is needed, so the run fails with the first volume and
    // its marker already in place.
    pc.dialogs.person_present = false;
    EXPECT_FALSE(engine->zalohadat());
    EXPECT_EQ(label_of(1), "1+ FIRMA_1.CAB|1");
}

}  // namespace
}  // namespace virmo::backup
