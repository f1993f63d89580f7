/*
 * Backs up the small company and then checks what a later run learns from the marker left with the
 * copies. The first test runs a second backup on the same target, the second lets a fresh engine
 * check the set for a restore. Both judge by the message shown and the flags or files that result.
 */
#include "backup_fixture.h"

namespace virmo::backup {
namespace {

using namespace testing;
using host::Button;
using host::Message;

using MarkerCheck = SmallCompany;

TEST_F(MarkerCheck, ABackupAsksBeforeOverwritingAndKeepsItsOwnPacking) {
    engine->lzakkontzal = false;
    engine->lbackup = engine->lzip = true;
    engine->cpasszip = "heslo";
    pc.oapp.cusername = "jana";
    ASSERT_TRUE(engine->zalohadat());

    // Cleared so that the answers Áno in the message can come only from the stored marker, not
    // from the engine's present flags.
    engine->lbackup = engine->lzip = engine->lcipak = false;
    EXPECT_FALSE(engine->zalohadat());
    EXPECT_THAT(names_in("D:\\ZALOHA"), ElementsAre("DATZAL.MEM", "FIRMA.ZIP"));
    EXPECT_THAT(pc.dialogs.messages, ElementsAre(Message{"Vo zvolenom adresári sa už záloha nachádza !\r\r"
                                                         "Dátum vytvorenia zálohy - 12.03.2025 o 10:30:00\r"
                                                         "Zálohu vytvoril         - jana\r"
                                                         "Použitá komprimácia     - Áno\r"
                                                         "Použité šifrovanie      - Áno\r"
                                                         "Kompletná záloha adresára\r\r"
                                                         "Chcete zálohované údaje prepísať ?",
                                                         32 + 4 + 256, "Kontrola záložného média"}));

    // Packing is still off, so plain tables appear only if reading the marker left the engine's
    // own flags alone.
    pc.dialogs.answers = {Button::yes};
    EXPECT_TRUE(engine->zalohadat());
    EXPECT_THAT(names_in("D:\\ZALOHA"), Contains("DOKLADY.DBF"));
}

TEST_F(MarkerCheck, ARestoreLearnsThePackingAndTakesAnExportOnlyAsAnImport) {
    engine->lexport = engine->lcipak = engine->lzip = true;
    ASSERT_TRUE(engine->zalohadat());
    const auto restore = make_engine();
    restore->cpadr = engine->cpadr;

    EXPECT_FALSE(restore->kontrolazalohy(Direction::restore));
    EXPECT_THAT(
        pc.dialogs.messages.back(),
        FieldsAre(EndsWith("- Nie\rObnoviť údaje z exportovaných údajov nie je povolené !!!"), 16, _, _));

    // The fresh engine never had lcipak or lzip set; after the check passes they hold what the
    // marker recorded.
    restore->limport = true;
    pc.dialogs.answers = {Button::yes};
    EXPECT_TRUE(restore->kontrolazalohy(Direction::restore));
    EXPECT_TRUE(restore->lcipak && restore->lzip && !restore->lbackup);

    pc.files.write(restore->cpadr, "no marker");
    EXPECT_FALSE(restore->kontrolazalohy(Direction::restore));
    EXPECT_THAT(pc.dialogs.messages.back(),
                FieldsAre(HasSubstr("UPOZORNENIE"), 48 + 4 + 256, "Kontrola zálohy", _));
}

}  // namespace
}  // namespace virmo::backup
