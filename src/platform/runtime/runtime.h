#pragma once

#include <typeindex>

#include "platform/db/session.h"
#include "platform/host/dialogs.h"
#include "platform/host/network.h"
#include "platform/host/programs.h"
#include "platform/runtime/form.h"
#include "platform/runtime/screen.h"
#include "platform/runtime/timer.h"

namespace virmo::runtime {

/// What a runtime stands on. All of it must outlive the runtime.
struct Host {
    host::Files& files;
    host::Clock& clock;
    host::Dialogs& dialogs;
    host::Programs& programs;
    host::Network& network;
};

/// One running program of the suite, with all that the suite calls process-wide. Two are two workstations.
class Runtime : Pinned {
    expr::Environment environment_;

public:
    /// `program_name` is the program's file name without folder and extension.
    Runtime(const Host& host, std::string program_name);
    ~Runtime();

    host::Files& files;
    host::Clock& clock;
    host::Dialogs& dialogs;
    host::Programs& programs;
    host::Network& network;
    expr::Variables& variables;
    Formats& formats;
    /// In upper case.
    const std::string program_name;
    Screen screen{*this};

    expr::Environment& environment() { return environment_; }
    /// The current data session: number 1, unless a `SessionGuard` says otherwise.
    db::Session& session() const { return *session_; }

    // Stored code. Programs and forms are known by the stem of their name, in any case; defining one again
    // replaces it, and calling an unknown one is an `unknown_name` error. Expressions can call every program.

    void define_program(std::string_view name, Routine program);
    bool has_program(std::string_view name) const;
    Value run_program(std::string_view name, const std::vector<Value>& arguments = {});

    /// The routine opens the form and gives its result: at once, or for a modal form when it is closed.
    void define_form(std::string_view name, Routine open);
    bool has_form(std::string_view name) const;
    Value open_form(std::string_view name, const std::vector<Value>& arguments = {});

    /// Runs a stored command text, one command to a line: `DO program [WITH values]`, `DO FORM form [WITH
    /// values]`, a SELECT statement, `SELECT alias`, `name = expression`, or a call. A line that ends in ";"
    /// goes on in the next; one that begins with "*" is a comment.
    void execute(std::string_view script);

    /// Null when no form is open.
    Form* active_form() const { return forms_.empty() ? nullptr : forms_.back(); }

    // Timers. The event loop calls these.

    /// Ticks the timers that are due; their errors go to the handler.
    void run_timers();
    /// Nothing while all are stopped.
    std::optional<host::Milliseconds> time_to_next_timer() const;

    // Errors.

    /// Gets the errors that nobody expected.
    std::function<void(const Error&)> error_handler;
    /// Hands an error to the handler; without one, shows it in a message box.
    void report(const Error& error);
    /// Runs a step and reports its `Error`, if it throws one; then false.
    bool guarded(const std::function<void()>& step);

    /// What runs when the desktop asks the program to end.
    std::function<void()> shutdown_handler;

    /// The runtime's one object of a class that a higher layer keeps its own process-wide state in, made on
    /// first use (from the runtime, when it takes one). It outlives the variables and the sessions.
    template <typename T>
    T& service() {
        std::shared_ptr<void>& held = services_[typeid(T)];
        if constexpr (std::is_constructible_v<T, Runtime&>) {
            if (!held) held = std::make_shared<T>(*this);
        } else {
            if (!held) held = std::make_shared<T>();
        }
        return *static_cast<T*>(held.get());
    }

private:
    friend class Form;
    friend class PrivateSession;
    friend class SessionGuard;
    friend class Timer;

    std::vector<Form*> forms_;
    std::vector<Timer*> timers_;
    std::vector<int> session_numbers_{1};
    text::NameMap<Routine> form_openers_;
    std::map<std::type_index, std::shared_ptr<void>> services_;
    db::Session default_session_;
    db::Session* session_ = &default_session_;
};

/// A data session of a form's own, with the lowest free number. It starts with the current session's settings
/// and its current container.
class PrivateSession : public db::Session {
public:
    explicit PrivateSession(Runtime& runtime);
    ~PrivateSession();

private:
    Runtime& runtime_;
};

/// Makes a data session the current one for the scope.
class [[nodiscard]] SessionGuard : Override<db::Session*> {
public:
    SessionGuard(Runtime& runtime, db::Session& session) : Override(runtime.session_, &session) {}
};

}  // namespace virmo::runtime
