#include "platform/gui/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QWindow>

#include "platform/gui/main_window.h"
#include "platform/gui/windows.h"

namespace virmo::gui {

/// Hands the form each key press meant for it or for one of its controls before the control has it. Qt
/// offers a key that a control leaves to each of its parents in turn, through every filter of the
/// application; so the filter delivers the key itself, once it was previewed, and lets nothing pass it twice.
class Form::KeyPreview : public QObject {
public:
    explicit KeyPreview(Form& form) : QObject(&form), form_(form) {
        QCoreApplication::instance()->installEventFilter(this);
    }

private:
    bool eventFilter(QObject* receiver, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || delivering_) return false;
        const auto* widget = qobject_cast<QWidget*>(receiver);
        if (widget == nullptr || widget->window() != &form_) return false;

        auto& key = static_cast<QKeyEvent&>(*event);
        bool taken = false;
        form_.respond([&] { taken = form_.preview_key(key); });
        if (const QPointer<QObject> alive(receiver); !taken && alive) {
            const QScopedValueRollback delivering(delivering_, true);
            QCoreApplication::instance()->notify(receiver, event);
        }
        // Its parents have had it already, or were not to have it.
        key.accept();
        return true;
    }

    Form& form_;
    bool delivering_ = false;
};

Form::Form(runtime::Runtime& runtime, std::string name, DataSession data)
    : runtime::Form(runtime, std::move(name)), session_(&runtime.session()) {
    const auto* opener = dynamic_cast<const Form*>(runtime.active_form());
    if (data == DataSession::own) {
        private_session_ = std::make_shared<runtime::PrivateSession>(runtime);
        session_ = private_session_.get();
    } else if (opener != nullptr && opener->session_ == session_) {
        private_session_ = opener->private_session_;
    }
    setObjectName(to_qt(this->name()));
    expose(
        "caption", [this] { return Value(caption()); },
        [this](const Value& value) { set_caption(value.text()); });
}

Form::~Form() {
    // They may hold cursors, and Qt would delete them only after the session is gone.
    qDeleteAll(findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
}

bool Form::start(Arguments arguments) {
    const runtime::SessionGuard in_session(runtime(), session());
    if (!load()) return false;

    open_ = true;
    Finally give_up([this] { release(); });
    if (!init(arguments) || !open_) return false;
    give_up.dismiss();

    activate();
    show_over_main_window();
    return true;
}

Value Form::run_modal(Arguments arguments) {
    setModal(true);
    if (!start(arguments)) return {};
    serve_until([this] { return !open_ || runtime().screen.quitting(); });
    release();
    return closing_value();
}

void Form::show_over_main_window() {
    // Not its child, which Qt would delete with it.
    const MainWindow* main = MainWindow::of(runtime());
    if (main != nullptr && main->isVisible()) {
        if (!testAttribute(Qt::WA_Resized)) adjustSize();
        if (!testAttribute(Qt::WA_Moved)) move(main->geometry().center() - rect().center());
        winId();
        windowHandle()->setTransientParent(main->windowHandle());
    }
    // Beside a modal form it would be out of the user's reach.
    if (QApplication::activeModalWidget() != nullptr) setModal(true);
    show();
}

void Form::set_key_preview(bool on) {
    if (on == key_preview()) return;
    if (on) {
        key_preview_ = new KeyPreview(*this);
    } else {
        delete std::exchange(key_preview_, nullptr);
    }
}

void Form::request_close() {
    if (!open_) return;
    respond([this] {
        if (query_unload()) release();
    });
}

void Form::release() {
    if (!std::exchange(open_, false)) return;
    hide();
    deactivate();
    if (deletes_itself_) deleteLater();
    respond([this] { unload(); });
}

bool Form::respond(const std::function<void()>& step) {
    const runtime::SessionGuard in_session(runtime(), session());
    return runtime().guarded(step);
}

bool Form::event(QEvent* event) {
    // This one ends the form, and the session with it.
    if (event->type() == QEvent::DeferredDelete) return QDialog::event(event);

    if (event->type() == QEvent::WindowActivate && open_) activate();
    bool handled = true;
    respond([&] { handled = QDialog::event(event); });
    return handled;
}

void Form::closeEvent(QCloseEvent* event) {
    request_close();
    event->setAccepted(!open_);
}

void Form::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        press_enter(*event);
    } else if (MainWindow* main = MainWindow::of(runtime()); main != nullptr && event->key() == Qt::Key_F1) {
        main->open_help();
    } else {
        QDialog::keyPressEvent(event);
    }
}

/// Enter presses the button that has the focus, or else the default one; without either it goes on to the
/// next control.
void Form::press_enter(QKeyEvent& event) {
    if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
        button->click();
    } else if (std::ranges::any_of(findChildren<QPushButton*>(), &QPushButton::isDefault)) {
        QDialog::keyPressEvent(&event);
    } else {
        focusNextChild();
    }
}

void Form::reject() {
    if (cancel_button_ != nullptr) {
        cancel_button_->click();
    } else {
        request_close();
    }
}

Value open(std::unique_ptr<Form> form, Arguments arguments) {
    if (form->isModal()) return form->run_modal(arguments);
    if (!form->start(arguments)) return false;

    form->deletes_itself_ = true;
    Windows& windows = form->runtime().service<Windows>();
    windows.keep(*form.release());
    return true;
}

std::optional<std::string> text_argument(Arguments arguments, std::size_t position) {
    if (position >= arguments.size() || !arguments[position].is_text()) return {};
    return arguments[position].text();
}

bool flag_argument(Arguments arguments, std::size_t position) {
    return position < arguments.size() && arguments[position] == Value(true);
}

Form* form_of(const QWidget& widget) {
    return dynamic_cast<Form*>(widget.window());
}

}  // namespace virmo::gui
