#pragma once

#include <QDialog>
#include <QScrollArea>
#include <QToolBar>
#include <functional>

namespace virmo::report {

/// A large window with a toolbar, under which a sheet of paper lies on a desk.
class DeskWindow : public QDialog {
protected:
    explicit DeskWindow(const std::string& caption);

    /// A button of the toolbar. An `Error` of its work is shown in a message box.
    QAction* add_command(const QString& text, const QKeySequence& key, std::function<void()> work);
    /// Runs a step and shows its `Error`, if it throws one; then false.
    bool guarded(const std::function<void()>& step);

    QToolBar* toolbar_;
    QScrollArea* desk_;
};

}  // namespace virmo::report
