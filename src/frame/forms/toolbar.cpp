#include "frame/forms/toolbar.h"

#include <QApplication>
#include <QPointer>
#include <QToolBar>
#include <QWindow>

#include "frame/startapp.h"
#include "platform/gui/form.h"
#include "platform/gui/main_window.h"
#include "platform/gui/pictures.h"

namespace virmo::frame {
namespace {

struct FormButton {
    const char* caption;
    std::string_view picture;
    std::string_view switch_;
    std::string_view method;
};

constexpr FormButton form_buttons[] = {
    {"Pridať", "new", "ltlbnew", "pridaj"},
    {"Upraviť", "wzedit", "ltlbedit", "uprava"},
};

class Buttons : public QToolBar {
public:
    explicit Buttons(runtime::Runtime& runtime) : runtime_(runtime) {
        setMovable(false);
        setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        for (const FormButton& button : form_buttons) {
            add(button.caption, button.picture, [this, &button] { press(button); });
        }
        addSeparator();
        add("Koniec", "exit", [&runtime] { oapp(runtime).koniec(true); });
        gui::on(*qApp, &QApplication::focusWindowChanged, *this, [this] { refresh(); });
    }

    void refresh() {
        for (qsizetype i = 0; const FormButton& button : form_buttons) {
            actions().at(i++)->setEnabled(method_of(button) != nullptr);
        }
    }

private:
    void add(const char* caption, std::string_view picture, const std::function<void()>& action) {
        gui::on(*addAction(gui::icon(runtime_.files, picture), caption), &QAction::triggered, action);
    }

    /// Null when the button has nothing to do now.
    const Routine* method_of(const FormButton& button) const {
        const auto* form = dynamic_cast<gui::Form*>(runtime_.active_form());
        return form != nullptr && runtime_.variables.flag(button.switch_) ? form->method(button.method)
                                                                          : nullptr;
    }

    void press(const FormButton& button) {
        if (const Routine* method = method_of(button)) {
            dynamic_cast<gui::Form&>(*runtime_.active_form()).respond([method] { (*method)({}); });
        }
    }

    runtime::Runtime& runtime_;
};

/// The buttons belong to the main window, which may end before or after this.
class tlbtoolbar : public Object {
public:
    tlbtoolbar(runtime::Runtime& runtime, gui::MainWindow& main) : buttons_(new Buttons(runtime)) {
        main.addToolBar(buttons_);
        expose_method("refresh", [this](Arguments) {
            if (buttons_) buttons_->refresh();
            return Value(true);
        });
    }

    ~tlbtoolbar() override {
        if (buttons_) buttons_->deleteLater();
    }

private:
    QPointer<Buttons> buttons_;
};

}  // namespace

void show_toolbar(runtime::Runtime& runtime) {
    if (gui::MainWindow* main = gui::MainWindow::of(runtime)) {
        runtime.variables.set_object("otoolbar", std::make_shared<tlbtoolbar>(runtime, *main));
    }
}

}  // namespace virmo::frame
