#pragma once

#include <QDialog>

#include "platform/gui/convert.h"
#include "platform/gui/events.h"
#include "platform/runtime/runtime.h"

class QAbstractButton;
class QKeyEvent;

namespace virmo::gui {

enum class DataSession {
    shared,  ///< the one that is current when the form is made
    own,
};

/// A form of the suite: a window, and what the engines know as the active form.
///
/// The constructors build the widgets and set the properties. `start` then runs `load` and `init` and shows
/// the window. A request to close (the close box, Esc, `request_close`) asks `query_unload`, and `release`
/// runs `unload`. The hooks, the form's own event handlers and all slots connected with `gui::on` run in the
/// form's data session, and their errors are reported to the runtime.
class Form : public QDialog, public runtime::Form, public Responder {
public:
    Form(runtime::Runtime& runtime, std::string name, DataSession data = DataSession::shared);
    ~Form() override;

    using runtime::Form::property;

    db::Session& session() const { return *session_; }
    std::string caption() const { return from_qt(windowTitle()); }
    void set_caption(std::string_view caption) { setWindowTitle(to_qt(caption)); }
    /// What Esc presses. Without one, Esc asks the form to close.
    void set_cancel_button(QAbstractButton& button) { cancel_button_ = &button; }
    /// Whether the form sees each key press on it or on one of its controls before that control does, in
    /// `preview_key`. Off at first.
    bool key_preview() const { return key_preview_ != nullptr; }
    void set_key_preview(bool on);

    /// Opens the form and returns at once. False when `load` or `init` refused or released it; their errors
    /// are the caller's.
    bool start(Arguments arguments = {});
    /// Opens it as a modal form, and gives `closing_value` once it is closed; null when it did not open.
    Value run_modal(Arguments arguments = {});
    /// From `start` until `release`.
    bool is_open() const { return open_; }

    void request_close() override;
    /// Closes the form without asking.
    void release();

    bool respond(const std::function<void()>& step) override;

protected:
    virtual bool load() { return true; }
    virtual bool init(Arguments) { return true; }
    /// Whether the form may close.
    virtual bool query_unload() { return true; }
    /// Also runs when `init` refused or failed.
    virtual void unload() {}
    virtual Value closing_value() const { return true; }
    /// With `key_preview`, each key press comes here first, once, in the form's data session. True when the
    /// form took the key: then no control sees it. An error counts as false.
    virtual bool preview_key(const QKeyEvent& /*event*/) { return false; }

    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    friend Value open(std::unique_ptr<Form> form, Arguments arguments);
    class KeyPreview;

    void show_over_main_window();
    void press_enter(QKeyEvent& event);

    /// Shared with the forms that this one opens, which may outlive it.
    std::shared_ptr<runtime::PrivateSession> private_session_;
    db::Session* session_;
    QAbstractButton* cancel_button_ = nullptr;
    /// A child of the form, while it previews keys.
    KeyPreview* key_preview_ = nullptr;
    bool open_ = false;
    bool deletes_itself_ = false;
};

/// Opens a form that nobody keeps. One that `setModal` has made modal gives its closing value; any other
/// gives at once whether it opened, and lives until it is closed.
Value open(std::unique_ptr<Form> form, Arguments arguments = {});

/// Lets the form class, which is constructed from the runtime, be opened by name.
template <typename FormClass>
void define_form(runtime::Runtime& runtime, std::string_view name) {
    runtime.define_form(name, [&runtime](Arguments arguments) {
        return open(std::make_unique<FormClass>(runtime), arguments);
    });
}

/// The argument at that position, from 0, when it was given and is a text.
std::optional<std::string> text_argument(Arguments arguments, std::size_t position);
/// Whether the argument was given and is true.
bool flag_argument(Arguments arguments, std::size_t position);

/// The form that a widget lies on; null when there is none.
Form* form_of(const QWidget& widget);

}  // namespace virmo::gui
