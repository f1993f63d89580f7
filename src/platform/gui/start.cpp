#include "platform/gui/start.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
#include <array>
#include <clocale>
#include <iostream>

#include "platform/gui/display.h"
#include "platform/gui/window_dialogs.h"

namespace virmo::gui {
namespace {

/// Qt on the display that was just found to answer, whatever else the environment would have it try.
class Toolkit {
protected:
    Toolkit() {
        // Qt takes over the user's locale, but numbers in files and statements must keep their point.
        std::setlocale(LC_NUMERIC, "C");
        QApplication::setQuitOnLastWindowClosed(false);
        // For the texts that Qt brings itself, such as the shortcut menu of a text box.
        if (slovak_.load("qtbase_sk", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QApplication::installTranslator(&slovak_);
        }
    }

private:
    std::array<std::string, 3> words_{"virmo", "-platform", "xcb"};
    std::array<char*, 4> arguments_{words_[0].data(), words_[1].data(), words_[2].data(), nullptr};
    int count_ = 3;
    QApplication application_{count_, arguments_.data()};
    QTranslator slovak_;
};

class StartedDialogs final : Toolkit, public WindowDialogs {
public:
    using WindowDialogs::WindowDialogs;
};

}  // namespace

std::unique_ptr<host::Dialogs> start(const host::Files& files, const std::string& title) {
    if (!Display::connect()) return std::make_unique<host::ConsoleDialogs>(std::cerr);
    return std::make_unique<StartedDialogs>(files, title);
}

}  // namespace virmo::gui
