/*
 * Builds the window that the designer and the preview share: a toolbar above a scroll area, with
 * commands whose errors end in a message box.
 */
#include "platform/report/forms/desk_window.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/base/error.h"

namespace virmo::report {

DeskWindow::DeskWindow(const std::string& caption)
    : QDialog(QApplication::activeWindow(), Qt::Window), toolbar_(new QToolBar), desk_(new QScrollArea) {
    setWindowTitle(QString::fromStdString(caption));
    // The size is cut to the screen: where 1366 by 728 pixels are available, the window gets 1100
    // by 728.
    resize(QSize(1100, 900).boundedTo(screen()->availableSize()));
    desk_->setBackgroundRole(QPalette::Dark);
    desk_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins({});
    layout->setSpacing(0);
    layout->addWidget(toolbar_);
    layout->addWidget(desk_);
}

QAction* DeskWindow::add_command(const QString& text, const QKeySequence& key, std::function<void()> work) {
    QAction* action = toolbar_->addAction(text, key, this, [this, work = std::move(work)] { guarded(work); });
    action->setToolTip(text + ' ' + key.toString(QKeySequence::NativeText));
    return action;
}

// Only `Error` is caught; any other exception passes on to the caller.
bool DeskWindow::guarded(const std::function<void()>& step) {
    try {
        step();
        return true;
    } catch (const Error& error) {
        QMessageBox::critical(this, windowTitle(), error.what());
        return false;
    }
}

}  // namespace virmo::report
