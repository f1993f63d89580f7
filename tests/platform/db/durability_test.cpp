/*
 * Checks that changes survive failing disks, killed processes and competing sessions whole or not
 * at all. A helper runs the same work on fresh copies of the files, breaks the disk one change
 * later each time, and has a second workstation judge what is left. Other tests hook a station's
 * `on_change` to act or fail in the middle of a write; `here` serves `session`, `elsewhere` serves
 * `colleague`. A hook stays in force until cleared, so it must not outlive what it captures.
 */
#include <csignal>
#include <list>
#include <thread>

#include "platform/db/engine_fixture.h"
#include "support/process.h"

namespace virmo::db {
namespace {

using Fault = test::FaultyDisk::Fault;

class Durability : public Engine {
protected:
    // Joins both tables in one list, so that a transaction applied to only one of them equals
    // neither the old nor the new state.
    std::vector<std::string> books(Session& reader) {
        std::vector<std::string> state = state_of(reader, "dennik");
        for (const std::string& line : state_of(reader, "doklady")) state.push_back(line);
        return state;
    }

    /// Fails each change of the disk in turn, once and for good. Each time the books must be the old or the
    /// new.
    void expect_all_or_nothing(const std::function<void(Session&)>& work, bool failure_means_old = true) {
        make_books();
        session.close_all();
        const auto files = test::read_tree(drives / "c/VIRMO");
        const auto before = books(colleague);
        work(session);
        session.close_all();
        const auto after = books(colleague);
        ASSERT_NE(before, after);

        for (const Fault fault : {Fault::once, Fault::from_then_on}) {
            // The loop ends in the round whose fault never strikes: work with 12 disk changes gets
            // 12 faulty rounds and stops in the 13th.
            for (int nth = 1;; ++nth) {
                SCOPED_TRACE(nth);
                const test::Drives fresh;
                for (const auto& [name, bytes] : files) test::write_file(fresh / ("c/VIRMO/" + name), bytes);
                bool succeeded = false;
                {
                    test::Workstation victim(fresh);
                    victim.disk.plan(fault, nth);
                    succeeded = attempt([&] { work(victim.session); });
                    if (!victim.disk.struck()) break;
                }
                test::Workstation survivor(fresh);
                const auto found = books(survivor.session);
                ASSERT_THAT(found, testing::AnyOf(before, after));
                // Success must mean the new state under either fault. Failure must mean the old
                // one only after a single fault, and only if the caller expects it; a disk that
                // stays broken may leave either.
                if (succeeded || (failure_means_old && fault == Fault::once)) {
                    ASSERT_EQ(found, succeeded ? after : before);
                }
                // Leftovers must not hinder later work: from the old state the same work has to
                // succeed.
                if (found == before) work(survivor.session);
                survivor.session.close_all();
                ASSERT_EQ(books(survivor.session), after);
                ASSERT_THAT(survivor.files.list_files(".", "*.new"), IsEmpty());
            }
        }
    }
};

void save_document(Session& session, const std::string& key) {
    Cursor& documents = session.use("doklady");
    Cursor& journal = session.use("dennik");
    Transaction transaction(session);
    documents.append({{"pdoklad", key}, {"poznamka", std::string(700, 'p')}});
    for (int row = 0; row < 60; ++row) journal.append({{"pdoklad", key}, {"suma", row}});
    // Appending has moved the cursor to the new rows. Going back to row 1 makes the commit
    // overwrite old data as well as add to it.
    journal.go(1);
    journal.set("pdoklad", key);
    transaction.commit();
}

// The colleague's snapshot blocks dennik, which precedes doklady by name, so the commit must give
// up while doklady is still free to others.
TEST_F(Durability, ACommitThatWaitsForOneTableHoldsNoneThatComesLaterByName) {
    make_books();
    const Snapshot first(colleague.use("dennik"));
    Cursor& documents = session.use("doklady");
    Cursor& journal = session.use("dennik");
    Transaction transaction(session);
    documents.set("poznamka", "opravený");
    journal.set("suma", 1);

    std::vector<std::string> held;
    here.disk.on_change = [&](std::string_view, const std::string& path) {
        if (!attempt([&] { const Snapshot second(colleague.use("doklady")); })) held.push_back(path);
    };
    EXPECT_FALSE(attempt([&] { transaction.commit(); }));
    // `held` is destroyed before the transaction, whose end may still change the disk, so the hook
    // must go now.
    here.disk.on_change = nullptr;

    EXPECT_THAT(held, IsEmpty());
}

TEST_F(Durability, TransactionOverTwoTables) {
    expect_all_or_nothing([](Session& station) { save_document(station, "C"); });
}

TEST_F(Durability, CommitOfATableBuffer) {
    expect_all_or_nothing([](Session& station) {
        Cursor& documents = station.use("doklady");
        documents.set_buffering(Buffering::optimistic_table);
        documents.set({{"pdoklad", "Z"}, {"poznamka", "zmenená"}});
        documents.append({{"pdoklad", "C"}});
        documents.commit();
    });
}

TEST_F(Durability, RebuildingATable) {
    const auto refill = [](Session& station) {
        const auto documents = station.open_private("doklady", Sharing::exclusive);
        const auto rows = station.make_cursor(documents->schema().fields());
        rows->append({{"pdoklad", "N"}, {"poznamka", "úplne iná poznámka"}});
        documents->refill(*rows);
    };
    // A rebuild may report failure with the new table already in place, so false allows either
    // state after one.
    expect_all_or_nothing(refill, false);
}

TEST_F(Durability, ChangingTheColumnsOfATable) {
    expect_all_or_nothing(
        [](Session& station) {
            station.open_private("doklady", Sharing::exclusive)->add_field(parse_fields("druh C(2)")[0]);
        },
        false);
}

TEST_F(Durability, OthersSeeATransactionOnlyOnceItIsCommitted) {
    make_books();
    const auto before = books(colleague);
    Cursor& documents = session.open("doklady");
    Cursor& free = accounts();
    {
        // Never committed, so the commit inside save_document() counts for this session alone and
        // is undone at the end of the block, while the free accounts table keeps its 0.
        const Transaction transaction(session);
        save_document(session, "C");
        free.set("suma", 0);
        EXPECT_TRUE(documents.find("pdoklad", "C"));
        EXPECT_EQ(books(colleague), before);
        EXPECT_FAILS(colleague.use("doklady").erase(), Errc::file_locked);
    }
    EXPECT_TRUE(documents.at_end());
    EXPECT_EQ(books(session), before);
    EXPECT_EQ(colleague.use("ucty").number("suma"), 0);
}

// Document C is record 3 and so is the colleague's D after the rollback. The buffered note for C
// must not land in D, even when the commit overrides conflicts.
TEST_F(Durability, EditOfARowThatWasTakenBackDoesNotReachTheNextRowOfItsNumber) {
    make_books();
    Cursor& documents = session.open("doklady");
    {
        const Transaction transaction(session);
        documents.append({{"pdoklad", "C"}});
        documents.set_buffering(Buffering::optimistic_table);
        documents.set("poznamka", "moja");
    }
    colleague.open("doklady").append({{"pdoklad", "D"}, {"poznamka", "jeho"}});
    documents.commit(Conflicts::override);

    EXPECT_THAT(lines_of(documents), ElementsAre("A|prvý", "B|", "D|jeho"));
}

TEST_F(Durability, LongNamesOutliveAChangeOfColumnsThatDidNotReachTheContainer) {
    auto table = session.create_table("poist", parse_fields("poist_ulica C(8), poist_ulica2 C(8)"),
                                      session.create_container("MZDY"));
    table->add_tag({"ulica", "poist_ulica2"});
    // Stops the writes to the container but not those to the table, whose header cuts both column
    // names to the same ten characters.
    here.disk.on_change = [](std::string_view, const std::string& path) {
        if (text::contains(path, "MZDY")) fail(Errc::write_failed, "Stopped");
    };
    EXPECT_FAILS(table->add_field({"pozn", FieldType::memo}), Errc::write_failed);
    table.reset();

    colleague.open("poist").append({{"poist_ulica2", "Krátka"}});
    // The third, empty field shows that pozn is in the table although add_field() failed.
    EXPECT_THAT(lines_of(colleague["poist"]), ElementsAre("|Krátka|"));
}

TEST_F(Durability, BatchCannotSplitATransaction) {
    make_books();
    const auto before = books(colleague);
    {
        const Batch batch(session.open("dennik"));
        EXPECT_FAILS(save_document(session, "C"), Errc::transaction, "batch");
    }
    EXPECT_EQ(books(colleague), before);
}

TEST_F(Durability, OpeningATableLeavesAReplacementUnderWayAlone) {
    const Cursor& source = accounts();
    source.copy_to("kopia", where("ucet", "211"));
    bool looked = false;
    // The second copy replaces the one-row kopia. At its first row the colleague opens and closes
    // the old one, which must not disturb the half-made replacement.
    source.copy_to("kopia", where([&](const Row&) {
                       if (!std::exchange(looked, true)) colleague.open_private("kopia");
                       return true;
                   }));
    EXPECT_EQ(lines_of(colleague.open("kopia")), lines_of(source));
}

TEST_F(Durability, SecondMakerOfATableSparesTheMemoFileOfTheFirst) {
    const Fields fields = parse_fields("pozn M");
    // The first overtakes the second, and stops between renaming the table and renaming its memo file.
    int renames = 0;
    elsewhere.disk.on_change = [&](std::string_view change, const std::string&) {
        if (change == "rename" && ++renames == 2) fail(Errc::write_failed, "Stopped");
    };
    // Starts the colleague from within the session's own disk changes; once a rename has happened
    // it is not started again.
    here.disk.on_change = [&](std::string_view, const std::string&) {
        if (renames == 0) attempt([&] { colleague.ensure_table("nova", fields); });
    };
    session.ensure_table("nova", fields);
    here.disk.on_change = elsewhere.disk.on_change = nullptr;

    session.open("nova").append({{"pozn", "text"}});
    EXPECT_THAT(lines_of(colleague.open("nova")), ElementsAre("text"));
}

TEST_F(Durability, ColleagueWithTheTablesOpenRecoversFromAKilledCommit) {
    make_books();
    session.close_all();
    const auto before = books(colleague);
    Cursor& journal = colleague.open("dennik");

    test::Child doomed([&] {
        // The last step before the commit point: everything is overwritten already.
        here.disk.on_change = [](std::string_view change, const std::string&) {
            if (change == "remove") std::raise(SIGKILL);
        };
        save_document(session, "C");
    });
    // Death by a signal is reported as 128 plus its number: 128 + 9 = 137.
    ASSERT_EQ(doomed.wait(), 128 + SIGKILL);

    // The killed commit had already turned row 1 from A to C, so finding two rows of A shows that
    // this cursor's reading undid it.
    EXPECT_EQ(journal.count(where("pdoklad", "A")), 2);
    EXPECT_EQ(books(colleague), before);
    EXPECT_THAT(here.files.list_files(".", "*.txn"), IsEmpty());
}

TEST_F(Durability, ProcessesAppendingToOneTableLoseNoRow) {
    constexpr int writers = 6, rows_each = 300;
    std::list<test::Child> children;
    for (int writer = 0; writer < writers; ++writer) {
        children.emplace_back([&, writer] {
            // Six processes queue for one table, so waits of up to a minute must not count as
            // failure.
            session.storage.patience = host::Milliseconds(60'000);
            session.ensure_table("hotovo", parse_fields("kto I, pozn M"));
            session.open("hotovo").append({{"kto", writer}, {"pozn", "x"}});
            while (!session.can_find("start")) std::this_thread::yield();
            Cursor& table = session.open("spolu");
            for (int row = 0; row < rows_each; ++row) {
                // Keys interleave without overlap: row 2 of writer 3 gives 2 * 6 + 3 = 15, and
                // together they fill 0 to 1799.
                const int key = row * writers + writer;
                table.append({{"kluc", key}, {"pozn", std::to_string(key)}});
            }
        });
    }
    colleague.create_table("spolu", parse_fields("kluc I, pozn M"))
        ->add_tag({"kluc", "kluc", TagKind::candidate});
    // Made last, as the starting signal: a writer that finds it also finds `spolu` with its tag.
    colleague.ensure_table("start", parse_fields("x L"));
    for (test::Child& child : children) ASSERT_EQ(child.wait(), 0);

    Cursor& table = colleague.open("spolu");
    table.set_order("kluc");
    int expected = 0;
    for (const Row& row : table.rows()) {
        // In key order row n must hold key n, so a lost row shows as a gap. The second check moves
        // `expected` on after using it.
        ASSERT_EQ(row.integer("kluc"), expected);
        ASSERT_EQ(row.text("pozn"), std::to_string(expected++));
    }
    EXPECT_EQ(expected, writers * rows_each);
    EXPECT_EQ(colleague.open("hotovo").count(), writers);
}

}  // namespace
}  // namespace virmo::db
