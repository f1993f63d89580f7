/*
 * Moves data between a company's tables and DBF files in `C:\DOS`, in both directions, and checks
 * the rows, the progress shown and the refusals. Incoming files are made with `write_dos_table`,
 * and `lines_of` reads the company's side. Outgoing files are read by a separate Python reader, so
 * the engine's own table code does not vouch for itself. The engine's host callbacks add to
 * `shown` in call order.
 */
#include "backup_fixture.h"
#include "diskette_box.h"
#include "platform/archive/zip.h"
#include "support/dos_table.h"
#include "support/process.h"

namespace virmo::backup {
namespace {

using test::lines_of;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using Lines = std::vector<std::string>;

/// An installed company whose engine reads and writes `C:\DOS`.
class DosExchange : public testing::Test {
protected:
    DosExchange() {
        test::write_file(dos_file("README"), "");
        engine.cadrzaloha = "C:\\DOS";
        engine.lzakkontzal = true;
        engine.host.zmentext = [this](const std::string& text) { shown.push_back(text); };
        // Copies the callback above, so texts and icon names land in the same list, interleaved as
        // they were sent.
        engine.host.zmenikonu = engine.host.zmentext;
        engine.host.disable_cmdprevod = [this] { shown.emplace_back("done"); };
    }

    std::string dos_file(const std::string& name) { return installation.drives / ("c/DOS/" + name + ".DBF"); }
    /// The format's version, the field names and the bytes of one text field, as another program sees them.
    std::string seen_by_others(const std::string& name, const std::string& field) {
        // Latin-1 maps every byte to one character and back, so the field's bytes come out
        // unchanged whatever code page they are in. The header line is flushed because the rows
        // bypass `print` and go straight to the underlying buffer; without it they could come out
        // first.
        return test::python(R"(
import sys, dbfread
table = dbfread.DBF(sys.argv[1], encoding='latin1')
print(table.header.dbversion, *table.field_names, flush=True)
for row in table: sys.stdout.buffer.write(row[sys.argv[2]].encode('latin1') + b';')
)",
                            {pc.files.native("C:\\DOS\\" + name + ".DBF"), field});
    }

    // The order matters: `pc` is made from `installation`, and `engine` from `pc.runtime`.
    test::Installation installation;
    test::AppWorkstation pc = installation.at_company();
    zalohy engine{pc.runtime};
    Lines shown;
};

TEST_F(DosExchange, RestoreReplacesTheMappedTablesAndShowsTheirCounts) {
    // Of the four rows, "~9" is deleted and not counted, which leaves three. The second "12"
    // repeats a key, so the first one stays and "Znova" goes to `delstredis.dbf`.
    test::write_dos_table(dos_file("STREDIS"), "stredisko C 3, nazov C 20",
                          {"12|Dielňa", "~9|Zrušené", "1|Réžia", "12|Znova"});
    test::write_dos_table(dos_file("KMENDAT"), "skl_cislo C 6, pred_cena N 10 2", {"1|12.50"});
    test::write_dos_table(dos_file("ZAKAZKA"), "zakazka C 8", {});
    pc.open("zakazka").append({{"zakazka", "NASA"}});
    pc.open("partner").append({{"partner", "0001"}});
    engine.lciobnovados = true;

    EXPECT_TRUE(engine.obnovadat());

    EXPECT_THAT(lines_of(pc.open("stredis")), ElementsAre("1|Réžia|1_|0_", "12|Dielňa|12_|1_"));
    EXPECT_THAT(lines_of(pc.open("druh_skl"), "skl_cislo, p_ci"), ElementsAre("1|12.5000"));
    // ZAKAZKA arrives empty and PARTNER not at all, so both tables keep the one row added above: 1
    // + 1 = 2.
    EXPECT_EQ(pc.open("zakazka").count() + pc.open("partner").count(), 2);
    EXPECT_THAT(lines_of(*pc.session.open_private("convdoswin\\delstredis.dbf")), ElementsAre("12|Znova"));
    EXPECT_EQ(pc.files.list_files("convdoswin").size(), 1U);
    // "2 z 3" and "vykr" belong to STREDIS, which lost a row. The empty ZAKAZKA gives "0 z 0" with
    // no integrity step before it.
    EXPECT_THAT(shown, ElementsAre("integrita...", "2 z 3", "vykr", "0 z 0", "ok", "integrita...", "1 z 1",
                                   "ok", "done"));
    EXPECT_THAT(lines_of(pc.session["convdw"], "vyrzaz, celzaz", db::where("alias", "STREDIS")),
                ElementsAre("1|3"));
}

TEST_F(DosExchange, TablesPackedOneByOneAreFoundThroughTheMap) {
    // Both archives hold README.DBF, yet the unpacked file must be called KMENDAT.DBF, after its
    // archive.
    for (const std::string name : {"STREDIS", "KMENDAT"})
        archive::q_pack(pc.files, "C:\\DOS\\README.DBF", "C:\\DOS\\" + name + ".EPK");
    engine.lciobnovados = true;
    engine.vymazodzal();

    engine.rozpak();

    EXPECT_EQ(pc.files.list_files(engine.cadrrozpak, "*.dbf").size(), 2U);
    EXPECT_TRUE(pc.files.is_file(engine.cadrrozpak + "\\KMENDAT.DBF"));
}

TEST_F(DosExchange, ATableThatCannotTakeItsRowsKeepsItsOwn) {
    // The code is five characters long, against a field of three in the restore test. The failure
    // makes the whole call return false, but SKLADY is still expected to have its row, and the
    // only message names STREDIS.
    test::write_dos_table(dos_file("STREDIS"), "stredisko C 5", {"12345"});
    test::write_dos_table(dos_file("SKLADY"), "sklad C 3", {"1"});

    EXPECT_FALSE(engine.convdoswin());

    EXPECT_THAT(lines_of(pc.open("stredis"), "stredisko"), ElementsAre("1", "2"));
    EXPECT_EQ(pc.open("sklady").count(), 1);
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre(HasSubstr("STREDIS")));
}

TEST_F(DosExchange, TheCompanyItselfIsNeverTakenForDosData) {
    // Taken before the call, so that any file added, removed or changed under FIRMA shows up in
    // the comparison.
    const auto before = test::read_tree(installation / "FIRMA");
    engine.cadrzaloha = engine.cadrdata;

    EXPECT_FALSE(engine.convdoswin());

    EXPECT_TRUE(test::read_tree(installation / "FIRMA") == before);
}

TEST_F(DosExchange, StockCardsGoToTheTerminalAndComeBack) {
    const std::string letters = fmt::format("{}{}", test::slovak_small, test::slovak_capital);
    // The four prices differ, so a price that came back in the wrong field would change the line
    // compared at the end.
    pc.open("druh_skl")
        .append({{"skl_cislo", "1"},
                 {"nazov", letters},
                 {"dan", 23},
                 {"p_ci", 1},
                 {"p_cdi", 2},
                 {"p_cii", 3},
                 {"p_ciii", 4}});
    const Lines sent = lines_of(pc.open("druh_skl"));
    zalohy sender(pc.runtime, true);
    sender.cadrzaloha = engine.cadrzaloha;
    sender.lzakkontzal = sender.ldos = true;
    sender.ctypapl = "S";

    ASSERT_TRUE(sender.zalohadat()) << testing::PrintToString(pc.dialogs.texts());

    const std::string seen = seen_by_others("KMENDAT", "NAZOV");
    EXPECT_THAT(seen, testing::StartsWith("3 SKL_CISLO "));
    EXPECT_THAT(seen, HasSubstr(" DAN_OBR STAV NAK_CENA PRED_CENA P_CD PR_CENAII PR_CENAIII "));
    EXPECT_THAT(seen, testing::EndsWith(fmt::format("\n{};", test::slovak_in_dos)));

    // Spoils a text and a price after the export; the comparison with `sent` then fails unless the
    // restore really writes both back.
    pc.open("druh_skl").set_all({{"nazov", "Iný"}, {"p_ci", 9}});
    engine.ldos = engine.limport = engine.lkontrolaverzie = true;
    EXPECT_TRUE(engine.obnovadat());
    EXPECT_EQ(lines_of(pc.open("druh_skl")), sent);
    EXPECT_THAT(pc.dialogs.texts(), IsEmpty());
}

TEST_F(DosExchange, ATerminalFileWithoutAMarkIsInTheDosCodePage) {
    // The name must come through with its accents although nothing in the file tells its code
    // page, and `dan_obr` must arrive as `dan`.
    test::write_dos_table(dos_file("KMENDAT"), "skl_cislo C 6, nazov C 20, dan_obr N 2", {"1|Žĺtok|10"});
    engine.ldos = engine.limport = true;

    EXPECT_TRUE(engine.obnovadat());

    EXPECT_THAT(lines_of(pc.open("druh_skl"), "nazov, dan"), ElementsAre("Žĺtok|10"));
}

TEST_F(DosExchange, ChosenMovementsAreWrittenUnderTheTerminalsNames) {
    for (const char* id : {"A", "B"}) {
        // The partner is stored on the document only, and the movement is tied to it by `id_dl`.
        // The exported PARTNER therefore has to come through that link.
        pc.open("skl_dokl").append({{"id_dl", id}, {"partner", fmt::format("000{}", id)}});
        pc.open("skl_poh").append({{"id_dl", id}});
    }
    pc.session.open_container("sklad");
    pc.open("spohyby");
    engine.cadrzapak = engine.cadrzaloha;

    // The condition fits only document B, so one row, "000B", is written to SKL_POH.DBF in
    // `cadrzapak`, which was set to the directory that `seen_by_others` reads.
    engine.dos_copy("spohyby", "ob_partner = '000B'");

    EXPECT_THAT(seen_by_others("SKL_POH", "PARTNER"), testing::EndsWith(" PARTNER ZAKAZKA EXPORT\n000B;"));
}

TEST_F(DosExchange, PreparationCopiesDiskettesOrEmptiesTheUnpackDirectory) {
    // Must come before the tables are written: its constructor links drive A: to diskette 1, and
    // the files below go through that link.
    const DisketteBox box(installation.drives, pc);
    test::write_dos_table(installation.drives / "a/DATA.INF", "subor C 40", {"SKLADY.DBF"});
    test::write_dos_table(installation.drives / "a/SKLADY.DBF", "sklad C 3", {"1"});
    engine.zdroj = engine.cadrzaloha = "A:\\";
    EXPECT_FALSE(engine.rozpakdos());

    // The same call was refused while this was unset. The diskette holds two files, but just one
    // is expected in the unpack directory.
    engine.lpovolobnovu = true;
    EXPECT_TRUE(engine.rozpakdos());
    EXPECT_EQ(pc.files.list_files(engine.cadrrozpak).size(), 1U);

    // Only `zdroj` changes here, while `cadrzaloha` still names A:. The file copied before must be
    // gone, and README.DBF must not be copied in its place.
    engine.zdroj = "C:\\DOS";
    EXPECT_TRUE(engine.rozpakdos());
    EXPECT_THAT(pc.files.list_files(engine.cadrrozpak), IsEmpty());
}

}  // namespace
}  // namespace virmo::backup
