/*
 * Keeps what one running program shares: its stored programs and forms, active forms, timers and
 * data sessions. Forms, timers and private sessions enter themselves in the runtime's lists and
 * take themselves out again, so they must not outlive it. The event loop asks for the time to the
 * next timer, sleeps and calls `run_timers`. Steps run through `guarded` hand their errors to
 * `report` instead of passing them on.
 */
#include "platform/runtime/runtime.h"

#include <algorithm>

namespace virmo::runtime {
namespace {

std::string known_as(std::string_view name) {
    return host::path::stem(text::trim_view(name));
}

// Programs and forms share this lookup; `kind` only serves the error text.
Value call(const text::NameMap<Routine>& known, std::string_view kind, std::string_view name,
           Arguments arguments) {
    const auto found = known.find(known_as(name));
    if (found == known.end()) fail(Errc::unknown_name, "{} {} is not known", kind, text::trim_view(name));
    // A copy: the routine may define its own name anew.
    return Routine(found->second)(arguments);
}

// With 1 and 3 taken it gives 2, and enters it as taken.
int lowest_free(std::vector<int>& taken) {
    int number = 1;
    while (std::ranges::count(taken, number) > 0) ++number;
    taken.push_back(number);
    return number;
}

}  // namespace

// NOLINTNEXTLINE(performance-unnecessary-value-param): one short name, once in a program's life
Runtime::Runtime(const Host& host, std::string program_name)
    : environment_(host.clock),
      files(host.files),
      clock(host.clock),
      dialogs(host.dialogs),
      programs(host.programs),
      network(host.network),
      variables(environment_.variables),
      formats(environment_.formats),
      program_name(text::upper(program_name)),
      default_session_(files, environment_) {}

Runtime::~Runtime() {
    // Objects in variables and stored code may hold cursors, forms and timers of this runtime.
    variables.release_all();
    form_openers_.clear();
    environment_.routines.clear();
    // Guarded, so that an error on closing does not leave the destructor. Services go after this,
    // each taken out of the map before it is destroyed.
    guarded([this] { default_session_.close_all(); });
    while (!services_.empty()) services_.extract(services_.begin());
}

void Runtime::define_program(std::string_view name, Routine program) {
    environment_.routines[known_as(name)] = std::move(program);
}

bool Runtime::has_program(std::string_view name) const {
    return environment_.routines.contains(known_as(name));
}

Value Runtime::run_program(std::string_view name, const std::vector<Value>& arguments) {
    return call(environment_.routines, "Program", name, arguments);
}

void Runtime::define_form(std::string_view name, Routine open) {
    form_openers_[known_as(name)] = std::move(open);
}

bool Runtime::has_form(std::string_view name) const {
    return form_openers_.contains(known_as(name));
}

Value Runtime::open_form(std::string_view name, const std::vector<Value>& arguments) {
    return call(form_openers_, "Form", name, arguments);
}

void Runtime::run_timers() {
    // A tick may create and end timers, its own too, and may run an event loop that comes here again.
    const auto lives = [this](Timer* timer) { return std::ranges::count(timers_, timer) > 0; };
    // Goes through a copy, since a tick may change the list. A timer that a tick creates waits for
    // the next call.
    for (Timer* timer : std::vector(timers_)) {
        if (!lives(timer) || !timer->is_counting() || timer->due_ > clock.elapsed()) continue;
        timer->ticking_ = true;
        // The function is copied as well, because a tick may destroy its own timer while it runs.
        guarded(std::function(timer->tick_));
        // Must come before the timer is touched again.
        if (!lives(timer)) continue;
        timer->ticking_ = false;
        timer->restart();
    }
}

std::optional<host::Milliseconds> Runtime::time_to_next_timer() const {
    std::optional<host::Milliseconds> shortest;
    for (const Timer* timer : timers_) {
        // An overdue timer gives zero and not a negative time: due at 500 with 700 elapsed, it is
        // to run at once.
        const host::Milliseconds left = std::max(timer->due_ - clock.elapsed(), host::Milliseconds());
        if (timer->is_counting() && (!shortest || left < *shortest)) shortest = left;
    }
    return shortest;
}

void Runtime::report(const Error& error) {
    if (error_handler) {
        error_handler(error);
    } else {
        dialogs.message(error.what(), host::box::error);
    }
}

bool Runtime::guarded(const std::function<void()>& step) {
    return attempt(step, [this](const Error& error) { report(error); });
}

void Form::activate() {
    // Keeps a form in the list once. With A below B, activating A gives B, A; when A is
    // deactivated, B is active again.
    deactivate();
    runtime_.forms_.push_back(this);
}

void Form::deactivate() {
    // Does nothing for a form that is not in the list, so the destructor may call it again.
    std::erase(runtime_.forms_, this);
}

Timer::Timer(Runtime& runtime, std::function<void()> tick) : runtime_(runtime), tick_(std::move(tick)) {
    runtime_.timers_.push_back(this);
}

Timer::~Timer() {
    std::erase(runtime_.timers_, this);
}

void Timer::set_interval(host::Milliseconds interval) {
    interval_ = interval;
    // Counts from now: an interval of 200 set at 1000 is due at 1200, whatever was due before.
    due_ = runtime_.clock.elapsed() + interval;
}

PrivateSession::PrivateSession(Runtime& runtime)
    : Session(runtime.files, runtime.environment(), lowest_free(runtime.session_numbers_)),
      runtime_(runtime) {
    // The session that is current when this one is made; later changes to its settings do not
    // carry over.
    const Session& current = runtime.session();
    hide_deleted = current.hide_deleted;
    storage.patience = current.storage.patience;
    // A container that the other session holds exclusively is not to be had here.
    if (current.current_container() != nullptr)
        attempt([&] { open_container(current.current_container()->path()); });
}

PrivateSession::~PrivateSession() {
    // The number is given back only after closing, so no new session gets it while this one is
    // still in use.
    runtime_.guarded([this] { close_all(); });
    std::erase(runtime_.session_numbers_, number());
}

}  // namespace virmo::runtime
