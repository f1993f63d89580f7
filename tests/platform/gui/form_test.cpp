/*
 * Follows forms through their life: opening, refusing to start, being asked before closing,
 * unloading and giving a value. A small form writes the name of each hook it runs into a runtime
 * variable, and the tests compare that string to prove both which hooks ran and in what order.
 * Windows are opened through the runtime or started directly, and the event loop is settled where
 * activation or deletion has to take effect first.
 */
#include "platform/gui/form.h"

#include <gmock/gmock.h>

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

#include "support/errors.h"
#include "support/qt/desk.h"

namespace virmo::gui {
namespace {

using testing::ElementsAre;

/// Is titled by its first argument, refuses without one, and notes its hooks in the variable `steps`.
class Probe : public Form {
public:
    // The layout makes the button a child of the form although it is also a member. That is sound
    // because members are destroyed before the QWidget base, and a dying child takes itself off
    // its parent's list.
    explicit Probe(runtime::Runtime& runtime, DataSession data = DataSession::shared)
        : Form(runtime, "probe", data) {
        (new QHBoxLayout(this))->addWidget(&button);
        // Looks up work at the time of the click, so a test can assign it after the form is built.
        // It must be set before the button is used, since calling an empty std::function throws.
        on(button, &QPushButton::clicked, [this] { work(); });
    }

    QPushButton button{"Rob"};
    std::function<void()> work;
    bool may_close = true;

private:
    // Returns true so that a hook can write note(...) && condition: the step is recorded even when
    // the hook then refuses.
    bool note(const char* step) {
        runtime().variables.set("steps", runtime().variables.text("steps") + step + ' ');
        return true;
    }
    bool load() override { return note("load"); }
    // The caption is taken before the step is noted, so an argument that is not text throws first
    // and leaves no "init" in the steps.
    bool init(Arguments arguments) override {
        if (!arguments.empty()) set_caption(arguments[0].text());
        return note("init") && !arguments.empty();
    }
    bool query_unload() override { return note("query") && may_close; }
    void unload() override { note("unload"); }
    Value closing_value() const override { return caption() + '!'; }
};

struct Forms : testing::Test, test::Desk {
    Forms() { define_form<Probe>(runtime, "probe"); }

    std::string steps() const { return runtime.variables.text("steps"); }
    // Finds the form by its title, so two forms open at once need different titles.
    Probe& open_probe(const char* title) {
        runtime.open_form("probe", {title});
        test::settle();
        return *static_cast<Probe*>(test::window_titled(title));
    }

    const std::vector<Value> titled{"Okno"};
};

TEST_F(Forms, EveryWayOfClosingAsksTheFormFirst) {
    const std::function<void(Probe&)> ways[] = {
        [](Probe& form) { form.close(); },
        [](Probe& form) { test::press(form, Qt::Key_Escape); },
        [](Probe& form) { form.runtime().active_form()->request_close(); },
    };
    for (const auto& close : ways) {
        // The variable lives in the runtime, which all three ways share, so it is emptied before
        // each round.
        runtime.variables.release("steps");
        const QPointer<Probe> form = &open_probe("Okno");
        form->may_close = false;
        close(*form);
        EXPECT_TRUE(form->isVisible());

        form->may_close = true;
        close(*form);
        EXPECT_EQ(runtime.active_form(), nullptr);
        // The refused attempt adds the first "query" alone; the accepted one adds "query unload".
        EXPECT_EQ(steps(), "load init query query unload ");
        test::settle();
        // A closed form stops being the active one at once, but is deleted only when the event
        // loop runs. The QPointer turns null at that point.
        EXPECT_TRUE(form.isNull());
    }
}

TEST_F(Forms, AFormThatRefusesOrFailsToStartIsUnloadedAndNeverShown) {
    EXPECT_EQ(runtime.open_form("probe"), Value(false));
    EXPECT_FAILS(runtime.open_form("probe", {1}), Errc::type_mismatch);
    // Without arguments init is noted and then refuses: "load init unload". With the number 1 it
    // throws before noting anything: "load unload".
    EXPECT_EQ(steps(), "load init unload load unload ");
    EXPECT_EQ(runtime.active_form(), nullptr);
}

TEST_F(Forms, AModalFormGivesItsValueAlsoWhenTheProgramQuits) {
    test::in_next_window([](QWidget& form) { form.close(); });
    EXPECT_EQ(Probe(runtime).run_modal(titled), Value("Okno!"));

    test::in_next_window([this](QWidget&) { runtime.screen.quit(); });
    EXPECT_EQ(Probe(runtime).run_modal(titled), Value("Okno!"));
    // Closing the window asks the form first, while quitting the program unloads it without a
    // "query". The value is given in both cases.
    EXPECT_EQ(steps(), "load init query unload load init unload ");
}

TEST_F(Forms, TheActiveFormFollowsTheFocus) {
    Probe& first = open_probe("Prvé");
    Probe& second = open_probe("Druhé");
    EXPECT_EQ(runtime.active_form(), &second);

    first.activateWindow();
    test::settle();
    EXPECT_EQ(runtime.active_form(), &first);

    first.close();
    EXPECT_EQ(runtime.active_form(), &second);
}

TEST_F(Forms, AnErrorInASlotIsReportedAndTheFormGoesOn) {
    Probe& form = open_probe("Okno");
    form.work = [] { fail(Errc::record_locked, "zamknuté"); };
    test::click(form.button);
    test::press(form, Qt::Key_Return);
    // One report is from the click and one from Return, so the first error did not stop the button
    // from working.
    EXPECT_THAT(errors, ElementsAre("zamknuté", "zamknuté"));
    EXPECT_TRUE(form.is_open());
}

TEST_F(Forms, APrivateSessionServesTheFormAndOutlivesItForTheFormsThatItOpened) {
    auto opener = std::make_unique<Probe>(runtime, DataSession::own);
    opener->work = [this] {
        // Runs inside the button's slot, where the opener's own session is current, so the cursor
        // is created there and Detail is opened from there.
        runtime.session().create_cursor("moje", db::parse_fields("kod C(2)"));
        runtime.open_form("probe", {"Detail"});
    };
    opener->start(titled);
    test::click(opener->button);
    // Outside the slot the test's own session is current again, and it knows nothing of the
    // cursor.
    EXPECT_EQ(runtime.session().find("moje"), nullptr);
    opener.reset();

    auto& detail = *static_cast<Probe*>(test::window_titled("Detail"));
    std::vector<std::string> seen;
    detail.work = [&] { seen = runtime.session().aliases(); };
    test::click(detail.button);
    // Detail shares the session it was opened from, so it still sees the cursor after the opener
    // has been destroyed.
    EXPECT_THAT(seen, ElementsAre("moje"));
}

}  // namespace
}  // namespace virmo::gui
