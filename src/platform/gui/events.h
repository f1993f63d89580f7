#pragma once

#include <QObject>
#include <functional>

namespace virmo::gui {

/// A window that answers for what its widgets do.
class Responder {
public:
    /// Runs the step in the window's data session and reports its `Error` to the runtime; then false.
    virtual bool respond(const std::function<void()>& step) = 0;

protected:
    ~Responder() = default;
};

/// No exception may pass through Qt, so whatever Qt calls (a slot, an event handler, a model's method) does
/// its work through this. The step is run by the window that `origin` lies in or belongs to.
bool respond(const QObject& origin, const std::function<void()>& step);

/// Connects a signal to a slot that may throw, and that takes all the signal's arguments or none. It runs in
/// the window of `owner`, for as long as that object lives.
template <typename Sender, typename Base, typename... Arguments, typename Slot>
void on(Sender& sender, void (Base::*signal)(Arguments...), const QObject& owner, Slot slot) {
    QObject::connect(&sender, signal, &owner, [&owner, slot](Arguments... arguments) {
        respond(owner, [&] {
            if constexpr (std::is_invocable_v<Slot, Arguments...>) {
                slot(arguments...);
            } else {
                slot();
            }
        });
    });
}

/// The same for a widget's own signal: `gui::on(button, &QPushButton::clicked, [this] { save(); })`.
template <typename Sender, typename Signal, typename Slot>
void on(Sender& sender, Signal signal, Slot slot) {
    on(sender, signal, sender, std::move(slot));
}

/// Serves the user until the condition holds.
void serve_until(const std::function<bool()>& done);

/// Brings the windows up to date in the middle of a long step. Neither the user nor a timer gets a turn.
void paint_now();

}  // namespace virmo::gui
