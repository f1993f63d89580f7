#pragma once

#include <QPointer>
#include <QWidget>
#include <vector>

namespace virmo::gui {

class MainWindow;

/// The windows of one runtime, as its service.
class Windows {
public:
    ~Windows() { delete_forms(); }

    MainWindow* main = nullptr;

    /// Takes a form that deletes itself when it is closed, in case the program ends first.
    void keep(QWidget& form) {
        std::erase(forms_, nullptr);
        forms_.emplace_back(&form);
    }

    void delete_forms() {
        for (const QPointer<QWidget>& form : std::exchange(forms_, {})) delete form.data();
    }

private:
    std::vector<QPointer<QWidget>> forms_;
};

}  // namespace virmo::gui
