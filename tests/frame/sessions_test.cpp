/*
 * Checks how simultaneous sessions share the user log, the invoicing mark and the message table,
 * using real child processes so that locks are held and lost as they are in use. A session owns
 * one row of userlog, its lock shows that the session is alive, and other sessions address
 * messages to its id. The message tests log in an observer, let a timer pick up what others send,
 * and follow its effects: a shown text, a changed caption or a forced end of the program.
 */
#include <gmock/gmock.h>

#include <thread>

#include "frame/timers.h"
#include "support/installation/installation.h"
#include "support/process.h"

namespace virmo::frame {
namespace {

using namespace testing;
using namespace std::chrono_literals;
using test::AppWorkstation;

class Sessions : public Test {
protected:
    // Deleted rows stay visible to the observer and are listed with a leading *, which is how the
    // tests recognise a session that has logged off.
    Sessions() { observer.session.hide_deleted = false; }

    /// The same user at the same computer each time, as on a terminal server.
    static void log_in(AppWorkstation& pc) {
        pc.oapp.cuserloginname = "jana";
        pc.oapp.ctypapl = "U";
        pc.oapp.cwinmachinename = "SERVER";
        pc.oapp.caktfirma = "FIRMA";
        pc.oapp.prihlasuser();
    }

    /// Another process that logs in, does its work, says so with a file of that name and lives until it is
    /// killed.
    std::unique_ptr<test::Child> live_session(const std::string& name,
                                              const std::function<void(AppWorkstation&)>& work = {}) {
        return std::make_unique<test::Child>([&] {
            AppWorkstation pc = installation.workstation();
            log_in(pc);
            if (work) work(pc);
            // Written after the work, because the file tells await() that the session is ready;
            // its content is the session's id.
            pc.files.write(name, pc.oapp.idlogin);
            std::this_thread::sleep_for(1min);
        });
    }

    /// The id of that session, once it has done its work.
    std::string await(const std::string& name) const {
        // Looks every 2 ms and gives up after 10,000 tries, about 20 seconds. A file that never
        // came then shows up when it is read.
        for (int tries = 0; tries < 10'000 && !observer.files.is_file(name); ++tries)
            std::this_thread::sleep_for(2ms);
        return observer.files.read(name);
    }

    std::vector<std::string> rows(const char* table, std::string_view fields) const {
        return test::lines_of(*observer.session.open_private(table), fields);
    }

    test::Installation installation;
    AppWorkstation observer = installation.workstation();
};

TEST_F(Sessions, ProcessesThatLogInAtOnceHoldARowEach) {
    std::vector<std::unique_ptr<test::Child>> twins;
    // All four are started before the first is awaited, so that their log-ins overlap.
    for (const char* name : {"a", "b", "c", "d"}) twins.push_back(live_session(name));
    const std::vector<std::string> ids{await("a"), await("b"), await("c"), await("d")};

    EXPECT_THAT(rows("userlog", "idlogin"), UnorderedElementsAreArray(ids));
    db::Cursor& log = observer.open("userlog");
    EXPECT_EQ(log.schema().size(), 10U);
    // Going through the rows moves the cursor along, so each turn tries to lock another row. It
    // fails because the owner is alive and holds it.
    for (const db::Row& row : log.rows()) EXPECT_FALSE(log.lock_row()) << row.record();

    // A row that was left behind is taken over.
    twins.clear();
    log_in(observer);
    EXPECT_THAT(rows("userlog", "idlogin"), AllOf(SizeIs(4), Contains(observer.oapp.idlogin)));
}

TEST_F(Sessions, TheInvoicingMarkBlocksOthersUntilItsProcessIsKilled) {
    const auto invoicing = live_session("a", [](AppWorkstation& pc) {
        // Neither closing all tables nor a form's own data session gets in the way of the mark.
        pc.session.close_all();
        // This data session ends when the function returns, before the observer is told to go on.
        // The mark has to outlive it and last as long as the process.
        runtime::PrivateSession form(pc.runtime);
        const runtime::SessionGuard guard(pc.runtime, form);
        pc.oapp.fa_lock();
    });
    await("a");
    log_in(observer);
    // The observer sets its own mark as well. Its check looks only at others: true while the first
    // process lives, false after the kill, although its own mark remains.
    observer.oapp.fa_lock();

    EXPECT_TRUE(observer.oapp.fa_checklock());
    invoicing->kill();
    EXPECT_FALSE(observer.oapp.fa_checklock());
    // Only the check that found a foreign mark shows a message.
    EXPECT_THAT(observer.dialogs.texts(),
                ElementsAre(StartsWith("Vystavenie dokladov momentálne nie je možné")));

    // The check has not cost the observer its own lock.
    AppWorkstation third = installation.workstation();
    EXPECT_TRUE(third.oapp.fa_checklock());
    observer.oapp.fa_unlock();
    EXPECT_FALSE(third.oapp.fa_checklock());
}

TEST_F(Sessions, ALoggedOffRowIsTakenBackAndASessionKeepsOneRow) {
    {
        AppWorkstation pc = installation.workstation();
        log_in(pc);
        pc.oapp.cuserloginname = "janka";
        // With true the call logs the session off: its row is marked deleted, and gets the log-off
        // time and the user name valid at that moment.
        pc.oapp.prihlasuser(true);
    }
    EXPECT_THAT(rows("userlog", "username, dtlogout"), ElementsAre(StartsWith("*janka|2025-03-12")));

    log_in(observer);
    // The deleted row belongs to janka, so jana does not take it and receives a second one.
    EXPECT_THAT(rows("userlog", "firma, dtlogout"), ElementsAre(StartsWith("*FIRMA"), "FIRMA|"));
    observer.oapp.cuserloginname = "janka";
    observer.oapp.prihlasuser();
    // As janka the session takes back the first row and gives up the one it held as jana, so it
    // never keeps two.
    EXPECT_THAT(rows("userlog", "firma, dtlogout"), ElementsAre("FIRMA|", StartsWith("*FIRMA")));
}

TEST_F(Sessions, AnOlderLogServesAsItIsUntilItCanBeUpgraded) {
    const auto fields = db::parse_fields("username C(20), apl C(1), machine C(30), firma C(20), datcas T");
    observer.session.create_table("USERLOG.DBF", fields);
    // Held open so that the log-in below cannot get the table to itself and has to manage with the
    // five old fields.
    observer.open("userlog");
    {
        AppWorkstation pc = installation.workstation();
        log_in(pc);
        pc.oapp.fa_lock();
        // The old structure offers no invoicing mark, so nobody appears to be invoicing.
        EXPECT_FALSE(pc.oapp.fa_checklock());
        EXPECT_THAT(pc.dialogs.messages, IsEmpty());
    }
    // The workstation has ended with its block, and its row was logged off although there is no
    // field for the time.
    EXPECT_THAT(rows("userlog", "username"), ElementsAre("*jana"));

    observer.session.close_tables();
    log_in(observer);
    // With nobody else using the table it now has dtlogout, and the deleted row of the same user
    // is used again.
    EXPECT_THAT(rows("userlog", "username, dtlogout"), ElementsAre("jana|"));
}

TEST_F(Sessions, ADamagedLogKeepsNobodyFromWorking) {
    observer.files.write("USERLOG.DBF", "no table");

    log_in(observer);
    observer.oapp.fa_lock();

    EXPECT_FALSE(observer.oapp.fa_checklock());
    // The unreadable file is left as it was found and not replaced by a new log.
    EXPECT_EQ(observer.files.read("USERLOG.DBF"), "no table");
}

class Messages : public Sessions {
protected:
    Messages() {
        log_in(observer);
        observer.runtime.define_form("e_message", [this](Arguments given) {
            // The form receives the text first and the sender second; the list shows them the
            // other way round.
            shown.push_back(given[1].text() + ": " + given[0].text());
            return true;
        });
    }

    void send_from_another_process(int status, const std::string& content = {}) {
        test::Child sender([&] {
            AppWorkstation pc = installation.workstation();
            pc.oapp.cuzivatel = "Správca";
            pc.oapp.sendmessage(status, observer.oapp.idlogin, content);
        });
        ASSERT_EQ(sender.wait(), 0);
    }

    void let_pass(host::Milliseconds time) {
        // Moves on in steps of half a second and runs the timers after each, so that an interval
        // of several seconds comes due at its own time and not all at once at the end.
        for (; time > 0ms; time -= 500ms) {
            observer.clock.sleep(500ms);
            observer.runtime.run_timers();
        }
    }

    tmrapl timer{observer.runtime};
    std::vector<std::string> shown;
};

TEST_F(Messages, EachArrivesOnceAndGivesItsRowToTheNext) {
    let_pass(5s);
    // Addressed to another id, so it must never be shown here. The message with status 7 is not
    // shown either.
    observer.oapp.sendmessage(0, "_INY", "pre iného");
    send_from_another_process(7);
    send_from_another_process(0, "Obed ☕");
    // Several ticks of the timer pass, yet the text appears once. The cup has no counterpart in
    // the code page and becomes a question mark.
    let_pass(20s);
    EXPECT_THAT(shown, ElementsAre("Správca: Obed ?"));

    send_from_another_process(0, std::string(250, 'x'));
    let_pass(5s);
    // Of the 250 characters sent, 200 arrive.
    EXPECT_THAT(shown, ElementsAre(_, "Správca: " + std::string(200, 'x')));
    // Four messages were sent but there are three rows, so the last one took over a deleted row.
    // The one for _INY is still waiting.
    EXPECT_THAT(rows("e_usermsg", "nstatus"), ElementsAre("0", "*0", "*0"));
    EXPECT_THAT(observer.dialogs.messages, IsEmpty());
}

TEST_F(Messages, TheForcedEndComesItsTimeAfterTheWarningCloses) {
    observer.dialogs.on_message = [&](const host::Message& box) {
        // Acts like a box that nobody answers: the clock moves on by its time limit. A box without
        // a limit would fail here.
        observer.clock.sleep(box.timeout.value());
    };

    // The sum is the first tick, the time the warning stays open, and the delay counted from its
    // closing: 205 seconds for status 1 and 30 for status 3.
    for (const auto& [status, expected] : {std::pair{1, 5s + 20s + 180s}, {3, 5s + 10s + 15s}}) {
        // The first round leaves the timer in its shutdown state, so flag and interval are set
        // back before the next message.
        timer.lshutdown = false;
        timer.set_interval(5s);
        send_from_another_process(status);
        const host::Milliseconds start = observer.clock.elapsed();

        observer.runtime.screen.run_events();

        EXPECT_EQ(observer.clock.elapsed() - start, expected);
        EXPECT_TRUE(observer.oapp.lshutdown);
    }
}

TEST_F(Messages, AForcedEndClosesOneFormATick) {
    // Interval zero stops the fixture's timer, leaving the forced end as the only one at work.
    timer.set_interval(0s);
    runtime::Form first(observer.runtime, "prvy"), second(observer.runtime, "druhy");
    first.activate();
    second.activate();
    const tmrapl forced(observer.runtime, tmrapl::Start::forced_end);
    const host::Milliseconds start = observer.clock.elapsed();

    observer.runtime.screen.run_events();

    // Three ticks of 500 ms: one for each of the two forms and a third that ends the event loop.
    EXPECT_EQ(observer.clock.elapsed() - start, 1500ms);
}

TEST(ApplicationTimer, WithoutTheApplicationObjectEndsACompiledProgramOrStops) {
    const test::Drives drives;
    for (const bool compiled : {true, false}) {
        test::Workstation pc(drives);
        pc.runtime.variables.set("lciexe", compiled);
        const tmrapl forced(pc.runtime, tmrapl::Start::forced_end);

        pc.runtime.screen.run_events();

        EXPECT_EQ(pc.runtime.screen.quitting(), compiled);
        // In a compiled program the timer keeps its interval and the screen quits. Otherwise it
        // switches itself off, and the program is not ended.
        EXPECT_EQ(forced.interval(), compiled ? 500ms : 0ms);
    }
}

TEST_F(Messages, ServiceApplicationsGetACaptionInstead) {
    observer.oapp.ctypapl = "V";
    observer.oapp.cuzivatel = "Jana";
    observer.oapp.ccaption = "Servis";
    send_from_another_process(0, "Obed");

    // For type V the tick puts ccaption on the window, or the user's name once it is minimized.
    // The message that was sent is not displayed.
    let_pass(5s);
    EXPECT_EQ(observer.runtime.screen.caption.get(), "Servis");
    observer.runtime.screen.state = runtime::WindowState::minimized;
    let_pass(5s);
    EXPECT_EQ(observer.runtime.screen.caption.get(), "Jana");
    EXPECT_THAT(shown, IsEmpty());
}

TEST_F(Messages, InactivityLogsOffAndTheNextLogInKeepsTheId) {
    const std::string id = observer.oapp.idlogin;
    runtime::Form form(observer.runtime, "doklady");
    form.activate();
    observer.runtime.define_form("e_login", [&](Arguments given) {
        EXPECT_THAT(given, ElementsAre(Value("UCTO"), Value(true)));
        // By the time the log-in form opens, the old row has to be logged off already and marked
        // as ended by inactivity.
        EXPECT_TRUE(observer.session.open_private("userlog")->flag("ltimeout"));
        EXPECT_THAT(rows("userlog", "idlogin"), ElementsAre("*" + id));
        log_in(observer);
        return true;
    });
    timeract inactivity(observer.runtime);
    inactivity.set_interval(60s);

    let_pass(60s);

    EXPECT_THAT(observer.dialogs.texts(), ElementsAre("Necinnost..."));
    EXPECT_EQ(observer.runtime.active_form(), nullptr);
    // The new log-in took the same row back with its id unchanged, so messages addressed to that
    // id still find the session.
    EXPECT_THAT(rows("userlog", "idlogin"), ElementsAre(id));
}

}  // namespace
}  // namespace virmo::frame
