/*
 * Tests how the engine `autcis` composes document numbers, reserves them in the table `autcisl`,
 * gives them back and records them. The `Numbering` tests run for a company in a directory, on a
 * server, and on a server that already has a reservation table; the workstations `pc` and
 * `colleague` act as rival users. Further tests cover a server that refuses queries, local tables,
 * and several processes at once. Expected numbers carry the year 2025 unless a test sets another.
 */
#include "accounting/autcis.h"

#include <gmock/gmock.h>

#include <fstream>
#include <list>
#include <random>
#include <set>

#include "support/process.h"
#include "support/server_company/server_company.h"

namespace virmo::accounting {
namespace {

using test::AppWorkstation;
using test::lines_of;
using testing::ElementsAre;
using testing::IsEmpty;

/// The engine of a form that enters documents of one type.
struct Entry : autcis {
    // `type` serves twice: as the key of the template row in `typydokl` and as the type of the
    // documents that are searched.
    explicit Entry(AppWorkstation& pc, std::string type = "OF01") : autcis(pc.runtime, "doklady") {
        cdbpredloha = "typydokl";
        cpolekey = "typobratu";
        ckey = ctypobratu = std::move(type);
    }

    // When the engine finds no template row, `cndokcislo` keeps its former text, so this would
    // return the previous number again.
    std::string next() { return autcis_(), cndokcislo; }
};

// Where the company's tables lie. The last value differs from `server` only in that the fixture
// makes `autcisl` itself, before a workstation enters.
enum class Place { directory, server, server_with_reservations };

class Numbering : public testing::TestWithParam<Place> {
protected:
    Numbering() {
        if (GetParam() == Place::directory) {
            installation.add_company();
        } else {
            server.emplace(installation);
        }
        if (GetParam() == Place::server_with_reservations) {
            server->database.execute(
                "CREATE TABLE autcisl (id_riadok int IDENTITY PRIMARY KEY, doklad char(16), ine char(16), "
                "oth char(16), typobratu char(6), blok bit, primcislo int, datcas datetime)");
        }
        for (AppWorkstation* each : {&pc, &colleague}) server ? server->enter(*each) : each->enter();
    }

    // Writes only the fields that it is given; those set by an earlier call in the same test keep
    // their values.
    void set_template(const db::Values& values) {
        colleague.session.close("typydokl");
        colleague.open("typydokl").set_all(values, db::where("typobratu", "OF01"));
    }
    // The running count gives each document its own primary key, so the same number can be saved
    // repeatedly. The colleague saves it, which means that `pc` has to notice a document written
    // by another workstation.
    void save(const std::string& number, db::Values others = {}) {
        if (others.find("typobratu") == nullptr) others.set("typobratu", "OF01");
        colleague.open("doklady").append(
            others.set("pdoklad", std::to_string(++saved)).set("doklad", number));
    }

    test::Installation installation;
    std::optional<test::ServerCompany> server;
    AppWorkstation pc = installation.workstation();
    AppWorkstation colleague = installation.workstation();
    int saved = 0;
};

INSTANTIATE_TEST_SUITE_P(Everywhere, Numbering,
                         testing::Values(Place::directory, Place::server, Place::server_with_reservations));

TEST_P(Numbering, ComposesTheNextNumberFromTheMask) {
    // `last` is the number that the template remembers. Under the mask OFrr, OF240057 leads to
    // OF250058: the year changes and the counter goes on. `digits` is a least width, so 99 with
    // two digits grows to 100, and with none FA0012 is followed by FA13. A changed prefix keeps
    // the counter, as FV0013 shows. The letters mm become the month in the suffix but stay as they
    // are in the prefix rrmm.
    const struct {
        const char *prefix, *suffix;
        int digits;
        bool aligned;
        const char *last, *expected;
    } cases[] = {
        {"FA", "", 4, false, "FA0012", "FA0013"},
        {"FA", "", 2, false, "FA99", "FA100"},
        {"FA", "", 0, false, "FA0012", "FA13"},
        {"FA", "", 4, false, "", "FA0001"},
        {"FV", "", 4, false, "FA0012", "FV0013"},
        {"OFrr", "", 4, false, "OF240057", "OF250058"},
        {"rrrr", "/mm", 2, false, "202407/12", "202508/03"},
        {"rrmm", "", 1, false, "", "25mm1"},
        {"ČŠ", "ž", 3, false, "ČŠ009ž", "ČŠ010ž"},
        {"FA", "", 4, true, "    FA0012", "    FA0013"},
    };
    Entry entry(pc);
    for (const auto& each : cases) {
        set_template({{"dokpred", each.prefix},
                      {"dokza", each.suffix},
                      {"dokpocnul", each.digits},
                      {"dokvpravo", each.aligned},
                      {"dokpdoklad", each.last}});
        EXPECT_EQ(entry.next(), each.expected);
        // Deletes the reservation, so that no case meets a number still held by an earlier one.
        entry.zrusblok(true);
    }

    // The empty suffix and the four digits are left from the last case above, hence 19 followed by
    // 0001. With `lprefrok` the year comes from `e_rok` and not from the date.
    set_template({{"dokpred", "rr"}, {"dokvpravo", false}, {"dokpdoklad", ""}});
    pc.variables.set("e_rok", 2019);
    entry.lprefrok = true;
    EXPECT_EQ(entry.next(), "190001");
}

TEST_P(Numbering, FindsTheHighestNumberOfTheMaskAndType) {
    for (const char* number : {"FA99", "FA100", "FB0500", "000124", "000524", "0007/24", "0900/23", "000312A",
                               "    PK0013", "A_07", "AB08"}) {
        save(number);
    }
    // These three would be higher than FA100 but must not count: one is of another type, one has
    // `zakltyp` P, and the last is erased right after it is saved.
    save("FA700", {{"typobratu", "DF01"}});
    save("FA800", {{"zakltyp", "P"}});
    save("FA900");
    colleague.open("doklady").erase();

    // The counter is what lies between prefix and suffix. For 0005 the number 000524 leaves 24, so
    // 25 follows in four digits: 00050025. For the prefix 0 and the suffix 524 the same number
    // leaves 00, which gives 0, 0001 and 524 in a row. A_ must find A_07 but not AB08, since the
    // underscore is no wildcard here.
    const std::tuple<const char*, const char*, bool, const char*> cases[] = {
        {"FA", "", false, "FA0101"},   {"", "/24", false, "0008/24"},   {"0005", "", false, "00050025"},
        {"", "12A", false, "000412A"}, {"PK", "", true, "    PK0014"},  {"OFrr", "", false, "OF250001"},
        {"A_", "", false, "A_0008"},   {"0", "524", false, "00001524"},
    };
    Entry entry(pc);
    entry.lhladajmax = true;
    // Nothing is reserved, so the cases need no release in between.
    entry.lbloksiet = false;
    for (const auto& [prefix, suffix, aligned, expected] : cases) {
        set_template({{"dokpred", prefix}, {"dokza", suffix}, {"dokvpravo", aligned}});
        EXPECT_EQ(entry.next(), expected);
    }
}

TEST_P(Numbering, ANumberInUseGivesWayToTheHighest) {
    // The template remembers no number, so counting would begin at 1, which is taken. The engine
    // then goes on after the highest, 40, instead of trying 2. Aligned numbers are filled with
    // spaces on the left to ten characters.
    set_template({{"dokvpravo", true}});
    save("  OF250001");
    save("  OF250040", {{"faktura", "F-7"}});
    Entry entry(pc);
    entry.lbloksiet = false;
    pc.open("partner");

    EXPECT_EQ(entry.next(), "  OF250041");
    // Switches off the check for numbers in use, so the taken 1 is proposed after all.
    entry.lspatnakontrola = false;
    EXPECT_EQ(entry.next(), "  OF250001");
    // Spaces around the number are ignored, but a mere beginning of a saved number is no match.
    EXPECT_TRUE(entry.zisticiexist(" F-7 "));
    EXPECT_FALSE(entry.zisticiexist("F-"));
    // Neither the numbering nor the lookup may move the user away from the selected work area.
    EXPECT_EQ(pc.session.current_alias(), "partner");
}

TEST_P(Numbering, HeldNumbersAreSkippedAndFreedOnesTakenOver) {
    Entry mine(pc), theirs(colleague), other_type(colleague, "DF01");
    EXPECT_EQ(mine.next(), "OF250001");
    EXPECT_EQ(other_type.next(), "DF250001");
    EXPECT_EQ(theirs.next(), "OF250002");

    // Without an argument the number is only freed, and the next engine of that type takes it
    // over.
    mine.zrusblok();
    Entry third(colleague);
    EXPECT_EQ(third.next(), "OF250001");
    EXPECT_FALSE(third.lnotblok);
    mine.zrusblok();  // no longer its own
    // Number 1 now belongs to `third` and 2 to `theirs`. Had the second release above freed 1
    // again, it would be handed out twice.
    EXPECT_EQ(mine.next(), "OF250003");

    third.zrusblok();
    save("OF250001");
    // The freed 1 has been used by a saved document meanwhile, and 2 and 3 are held, which leaves
    // 4.
    EXPECT_EQ(third.next(), "OF250004");
    EXPECT_TRUE(third.lnotblok);

    // Recording a number also ends its reservation, so only the one of the other type is left. The
    // series then continues after 4.
    for (Entry* entry : {&mine, &theirs, &third}) entry->zapiscisla();
    EXPECT_THAT(lines_of(colleague.open("autcisl"), "doklad"), ElementsAre("DF250001"));
    EXPECT_EQ(mine.next(), "OF250005");
    // An argument deletes, whatever it says.
    other_type.zrusblok(false);
    EXPECT_THAT(lines_of(colleague.open("autcisl"), "doklad"), ElementsAre("OF250005"));
}

TEST_P(Numbering, AReservationOfAnotherMaskDoesNotHideAHeldNumber) {
    Entry first(pc), other_mask(pc), second(colleague);
    // Leaves the prefix out, so that 0001 and OF250001 have the same counter without being the
    // same number.
    other_mask.lbldokpred = true;
    EXPECT_EQ(first.next(), "OF250001");
    EXPECT_EQ(other_mask.next(), "0001");
    save("OF250002");
    // 1 is still held by `first` and 2 is saved. Overlooking the reservation behind that of the
    // other mask would give 1 a second time.
    EXPECT_EQ(second.next(), "OF250003");
}

TEST_P(Numbering, ThreeSeriesRunSideBySideAlsoWhenANumberIsLong) {
    set_template({{"ineautcis", true},
                  {"ineprem", "faktura"},
                  {"inepred", "FAKTrrrr"},
                  {"ineza", "/SKLAD"},
                  {"inepocnul", 6},
                  {"othautcis", true},
                  {"othprem", "zakazka"},
                  {"othpred", "Z"}});
    // Makes the third series go on with Z9, although the template remembers no number for it.
    save("X", {{"zakazka", "Z8"}});
    Entry mine(pc), theirs(colleague);
    // Asks for the second and third series only, so the first part of the expected texts is empty.
    mine.cktore = theirs.cktore = "IO";
    const auto numbers = [](Entry& entry) {
        entry.autcis_();
        return entry.cndokcislo + "|" + entry.cninecislo + "|" + entry.cnothcislo;
    };

    // The second number has 20 characters, more than the 16 of the reservation column that the
    // fixture makes on the server. Two such numbers must still be told apart, released and taken
    // over.
    EXPECT_EQ(numbers(mine), "|FAKT2025000001/SKLAD|Z9");
    EXPECT_EQ(numbers(theirs), "|FAKT2025000002/SKLAD|Z10");
    mine.zrusblok();
    EXPECT_EQ(numbers(mine), "|FAKT2025000001/SKLAD|Z9");
    mine.zapiscisla();
    // Only a series that was asked for is recorded: the last number of the first one stays empty.
    EXPECT_THAT(lines_of(pc.open("typydokl"), "dokpdoklad,inepdoklad", db::where("typobratu", "OF01")),
                ElementsAre("|FAKT2025000001/SKLAD"));
}

TEST_P(Numbering, AnEngineWhoseReservationWasPurgedLeavesItsSuccessorAlone) {
    Entry forgotten(pc);
    forgotten.next();
    // A reservation exactly 12,000 seconds old survives the making of an engine; one second more
    // and the next engine purges it.
    colleague.clock.sleep(std::chrono::seconds(12'000));
    const Entry early(colleague);
    EXPECT_EQ(colleague.open("autcisl").count(), 1);
    colleague.clock.sleep(std::chrono::seconds(1));
    Entry fresh(colleague);
    EXPECT_EQ(fresh.next(), "OF250001");
    // The successor has the same reservation number as the purged one, so that number alone cannot
    // tell the engines apart. This is what makes the release below a real trial.
    ASSERT_EQ(fresh.aktprimcislo, forgotten.aktprimcislo);

    forgotten.zrusblok();
    // Gets 2 because 1 is still held by `fresh`; the late release did not touch it.
    EXPECT_EQ(forgotten.next(), "OF250002");
}

TEST(NumberingOnServer, FailedQueriesAreReportedWithoutKeepingColleaguesWaiting) {
    NEEDS_SIMULATED_SERVER();
    test::Installation installation;
    test::ServerCompany company(installation);
    AppWorkstation pc = installation.workstation(), colleague = installation.workstation();
    company.enter(pc);
    company.enter(colleague);
    Entry entry(pc);
    entry.lhladajmax = true;
    // Refuses the queries that read the documents, while those on the reservations still work.
    company.server.refuse("FROM [doklady]");
    // Runs while the message is on the screen. A colleague must be able to start an engine at that
    // moment, so no lock may be held while the user reads.
    pc.dialogs.on_message = [&](const host::Message&) { EXPECT_NO_THROW(Entry{colleague}); };

    // With the search refused, numbering starts at 1 instead of failing. Each of the two calls
    // reports once, in its own words.
    EXPECT_EQ(entry.next(), "OF250001");
    EXPECT_FALSE(entry.zisticiexist("1"));
    EXPECT_THAT(pc.dialogs.texts(), ElementsAre("chyba pri najdimaxdok", "chyba pri vytvoreni SQl prikazu"));
}

class LocalNumbering : public testing::Test {
protected:
    test::Installation installation;
    AppWorkstation pc = installation.at_company();
};

TEST_F(LocalNumbering, TheCatalogueIsTheDefaultTemplateAndAMissingRowChangesNothing) {
    // Neither the template table nor its key field is set here, so the row PARTNER is sought in
    // the catalogue.
    autcis numbers(pc.runtime, "partner");
    numbers.ckey = "PARTNER";
    numbers.autcis_();
    numbers.zapiscisla();
    numbers.autcis_();
    EXPECT_EQ(numbers.cndokcislo, "0002");

    numbers.ckey = "NIJAKA";
    numbers.autcis_();
    // A key without a row leaves the former number standing and, as the count below shows, adds no
    // reservation.
    EXPECT_EQ(numbers.cndokcislo, "0002");
    EXPECT_EQ(pc.open("autcisl").record_count(), 1);
}

TEST_F(LocalNumbering, AnOlderReservationTableIsUpgradedWhenNobodyHasItOpen) {
    // The older layout lacks the columns `oth` and `datcas`.
    pc.session.create_table("autcisl",
                            db::parse_fields("doklad C(16), ine C(16), typobratu C(6), blok L, primcislo I"));
    AppWorkstation colleague = installation.at_company();
    colleague.open("autcisl");
    // The colleague's open table prevents the upgrade, yet numbers are still reserved. Each
    // temporary engine is gone at the end of its statement while its reservation stays, so the
    // second one gets 2.
    EXPECT_EQ(Entry(pc).next(), "OF250001");
    EXPECT_EQ(Entry(pc).next(), "OF250002");

    colleague.session.close("autcisl");
    // With the table free, making an engine is enough to upgrade it.
    const Entry upgraded(pc);
    EXPECT_EQ(pc.session.current()->schema()["oth"].width, 10);
    EXPECT_THAT(lines_of(*pc.session.current(), "datcas"), IsEmpty());
}

TEST_F(LocalNumbering, TheTagsFindTheSameHighestNumberAsReadingEveryRow) {
    // The fixed seed lets a failure be repeated.
    std::mt19937 random(7);
    const auto any = [&](const std::vector<std::string>& texts) { return texts[random() % texts.size()]; };
    const std::vector<std::string> prefixes{"", "F", "FA", "FA25", "25", "Č"},
        suffixes{"", "A", "/24", "24", "/25"};
    db::Cursor& documents = pc.open("doklady");
    for (int key = 0; key < 600; ++key) {
        // Half of the time the first digit is cut off, so 1050 may become 050 and 7 an empty text.
        // This brings in leading zeros and documents without a counter.
        const std::string counter = std::to_string(random() % 2000).substr(random() % 2);
        documents.append(
            {{"pdoklad", std::to_string(key)},
             {"doklad", any({"", " "}) + any(prefixes) + any({"", "0", " ", "-"}) + counter + any(suffixes)},
             {"typobratu", any({"OF01", "OF011", "DF01", ""})},
             {"zakltyp", any({"", "", "", "P"})}});
        // Erases the keys 0, 9, 18 and so on, 67 of the 600, so both searches have deleted rows to
        // pass over.
        if (key % 9 == 0) documents.erase();
    }
    // The copy holds the same rows and serves as the yardstick for the search by tags.
    pc.session.adopt("kopia", pc.session.make_copy(documents));

    for (const std::string& prefix : prefixes) {
        for (const std::string& suffix : suffixes) {
            // OF is the type of no document but the beginning of two, and OF011 begins with OF01.
            // A search that took a key's beginning for the whole key, or the reverse, would differ
            // between the tables.
            for (const char* type : {"", "OF", "OF011"}) {
                const frame::NumberMask mask(prefix, suffix, 0);
                const auto highest = [&](const char* table) {
                    return DocumentNumbers(pc.runtime, table, "doklad", false, 0)
                        .highest({mask, type})
                        .value();
                };
                EXPECT_EQ(highest("doklady"), highest("kopia")) << prefix << '|' << suffix << '|' << type;
            }
        }
    }
}

TEST_F(LocalNumbering, NoTwoProcessesEverHoldTheSameNumber) {
    constexpr int processes = 6, rounds = 60;
    const auto work = [&](int me) {
        AppWorkstation own = installation.at_company();
        // With six processes after the same tables, waiting for a lock can take long; that must
        // not count as a failure.
        own.session.storage.patience = std::chrono::seconds(60);
        std::ofstream kept(installation / std::to_string(me));
        for (int round = 0; round < rounds; ++round) {
            Entry entry(own);
            entry.next();
            if (round % 3 == 0) {
                entry.zrusblok();
                continue;
            }
            // Written before the document is saved, so a number handed out twice shows even if
            // neither process uses it. Each process has its own file, and `std::endl` flushes
            // every line.
            kept << entry.cndokcislo << std::endl;
            // Applies to rounds 1, 11, 31 and 41, since 21 and 51 were released above. These
            // numbers exist only as reservations, and the others must skip them.
            if (round % 10 == 1) continue;  // stays held
            own.open("doklady").append({{"pdoklad", fmt::format("{}-{}", me, round)},
                                        {"doklad", entry.cndokcislo},
                                        {"typobratu", "OF01"}});
            // Comes after the document is saved. In the reverse order the number would for a
            // moment be neither held nor in use.
            entry.zapiscisla();
        }
    };
    std::list<test::Child> children;
    for (int me = 0; me < processes; ++me) children.emplace_back([&, me] { work(me); });
    for (test::Child& child : children) ASSERT_EQ(child.wait(), 0);

    std::set<std::string> numbers;
    for (int me = 0; me < processes; ++me) {
        std::ifstream kept(installation / std::to_string(me));
        for (std::string number; kept >> number;) numbers.insert(number);
    }
    // Each process keeps 40 of its 60 numbers, so 240 are expected in all. The set drops
    // duplicates, so a number held twice makes the count too small.
    EXPECT_EQ(numbers.size(), processes * rounds * 2 / 3);
}

}  // namespace
}  // namespace virmo::accounting
