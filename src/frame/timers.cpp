/*
 * Polls for messages to this session, ends the application on request, and logs an inactive user
 * off. Each tick of `tmrapl` picks one course: stop or quit without an application object, carry
 * out a pending end, refresh the caption of a service application, or fetch one message. A message
 * that asks for the end shows its warning, raises `lshutdown` and sets the next tick to the grace
 * period, and that tick then starts the end. `timeract` stands apart and shares only the
 * application object with it.
 */
#include "frame/timers.h"

#include "frame/startapp.h"

namespace virmo::frame {

namespace {

using namespace std::chrono_literals;

constexpr host::Milliseconds poll_interval = 5s;
constexpr int text_status = 0;

/// An administrator's request to end: how long its warning shows, and how long after that the end comes.
struct EndRequest {
    int status;
    std::string_view warning;
    host::Milliseconds shown;
    host::Milliseconds grace;
};

// A status that is neither here nor `text_status` has no effect beyond its message being taken
// from the mailbox.
constexpr EndRequest end_requests[] = {
    {1, "Ukončite prácu s Vašou aplikáciou, inak bude po 3 minútach vynútene ukončená správcom...", 20s,
     180s},
    {3, "Vaša aplikácia bude okamžite vynútene ukončená správcom...", 10s, 15s},
};

void log_in_again(runtime::Runtime& runtime) {
    runtime.dialogs.message("Necinnost...");
    startapp& app = oapp(runtime);
    // The forms close first, while the session is still logged on. `oapp` throws when there is no
    // application object.
    app.close_forms();
    app.odhlasuser(true);
    runtime.open_form("e_login", {runtime.program_name, true});
}

}  // namespace

tmrapl::tmrapl(runtime::Runtime& runtime, Start start)
    : Timer(runtime, [this] { tick(); }),
      lshutdown(start == Start::forced_end),
      runtime_(runtime),
      mailbox_(runtime) {
    expose("lshutdown", lshutdown);
    set_interval(lshutdown ? 500ms : poll_interval);
}

void tmrapl::tick() {
    const startapp* app = find_oapp(runtime_);
    runtime::Screen& screen = runtime_.screen;
    if (app == nullptr) {
        // Nothing is left to end in an orderly way, nor to bring messages to.
        runtime_.variables.flag("lciexe") ? screen.quit() : set_interval(0ms);
    } else if (lshutdown) {
        shutdown();
    } else if (app->is_type("VPT")) {
        // The service applications get no messages; minimised, they show whose window it is.
        screen.caption =
            screen.state.get() == runtime::WindowState::minimized ? app->cuzivatel : app->ccaption;
    } else {
        zistispravu();
    }
}

void tmrapl::shutdown() {
    if (startapp* app = find_oapp(runtime_)) app->koniec(true, true);
}

void tmrapl::zistispravu() {
    const std::string& idlogin = oapp_or_defaults(runtime_).idlogin;
    // Before the log-in there is no session name to look for.
    if (idlogin.empty()) return;
    if (const std::optional<SessionMessage> message = mailbox_.take(idlogin)) handle(*message);
}

void tmrapl::handle(const SessionMessage& message) {
    host::Milliseconds next = poll_interval;
    // The timer rests while a form or warning is up, so no second message is handled on top of it.
    // `go_on` starts it again even after an exception, and reads `next` by reference: 5 s
    // normally, 180 s after status 1, 15 s after status 3.
    set_interval(0ms);
    const Finally go_on([&] { set_interval(next); });

    if (message.nstatus == text_status) {
        runtime_.open_form("e_message", {message.csprava, message.uzivatel, message.idlogin});
    }
    for (const EndRequest& request : end_requests) {
        if (request.status != message.nstatus) continue;
        runtime_.dialogs.show(
            {std::string(request.warning), host::box::error, "Ukončenie aplikácie", request.shown});
        lshutdown = true;
        next = request.grace;
    }
}

timeract::timeract(runtime::Runtime& runtime) : Timer(runtime, [&runtime] { log_in_again(runtime); }) {}

}  // namespace virmo::frame
