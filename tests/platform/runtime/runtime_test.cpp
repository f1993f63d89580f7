/*
 * Checks the runtime that executes stored commands, ticks timers and switches database sessions,
 * on a test workstation whose clock, dialogs and drives belong to the test.
 */
#include "support/errors.h"
#include "support/workstation.h"

namespace virmo::runtime {
namespace {

using namespace std::chrono_literals;
using testing::ElementsAre;

class Running : public testing::Test {
protected:
    test::Drives drives;
    // Built over drives, which therefore has to be declared before it.
    test::Workstation here{drives};
    Runtime& runtime = here.runtime;
};

TEST_F(Running, StoredCommandsReachProgramsFormsAndProperties) {
    std::vector<Value> received;
    const Routine record = [&](Arguments arguments) {
        received.insert(received.end(), arguments.begin(), arguments.end());
        return Value(7);
    };
    runtime.define_program("sucty.prg", record);
    runtime.define_form("e_detail", record);
    std::string user;
    Object application;
    application.expose("cusername", user);
    runtime.variables.set_object("oapp", application);

    // sucty() returns 7, so x is 8. The comma inside the quotes splits nothing, the semicolon
    // continues the line, and x = 8 inside the call is a comparison that passes true.
    runtime.execute(
        "* poznámka\r\nx = sucty() + 1\r\nDO SUCTY WITH 'a,b', ;\r\n x\r\ndo form e_detail with .T.\r\n"
        "oapp.cusername = 'Eva'\r\n=sucty(x = 8)");

    EXPECT_THAT(received, ElementsAre(Value("a,b"), Value(8), Value(true), Value(true)));
    EXPECT_EQ(user, "Eva");
    EXPECT_FAILS(runtime.execute("DO nikto"), Errc::unknown_name, "nikto");
    // Drops the variable before application and user, which are locals, go out of scope.
    runtime.variables.release("oapp");
}

TEST_F(Running, TimersTickByTheClockAndSurviveErrors) {
    int ticks = 0;
    Timer timer(runtime, [&] {
        if (++ticks == 1) fail(Errc::read_failed, "chyba");
        // A zero interval stops the timer, so the ticks at 5000 and 10,000 ms are the last; the
        // first one failed and still did not stop it.
        timer.set_interval(0ms);
    });
    timer.set_interval(5000ms);

    here.clock.sleep(4999ms);
    runtime.run_timers();
    EXPECT_EQ(runtime.time_to_next_timer(), 1ms);
    runtime.screen.run_events();

    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(here.clock.elapsed(), 10'000ms);
    EXPECT_THAT(here.dialogs.texts(), ElementsAre("chyba"));
}

TEST_F(Running, PrivateSessionIsAnotherUserWithItsOwnAliases) {
    here.session.adopt("ucty", here.session.create_table("ucty", db::parse_fields("ucet C(6)")));
    {
        PrivateSession own(runtime);
        // Declared after own, so the former session is current again before own is destroyed.
        const SessionGuard current(runtime, own);
        EXPECT_EQ(runtime.session().number(), 2);
        EXPECT_EQ(runtime.session().evaluate("USED('ucty')"), Value(false));
        EXPECT_FAILS(own.open("ucty"), Errc::access_denied);
    }
    EXPECT_EQ(runtime.session().evaluate("USED('ucty')"), Value(true));
    // The number 2 is free again once the first private session has gone.
    EXPECT_EQ(PrivateSession(runtime).number(), 2);
}

}  // namespace
}  // namespace virmo::runtime
