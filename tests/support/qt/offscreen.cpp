#include "support/qt/offscreen.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <iostream>

namespace virmo::test {

void start_qt() {
    if (QCoreApplication::instance() != nullptr) return;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& text) {
        // The offscreen platform says this of nearly every window, which would bury a real warning.
        if (!text.startsWith("This plugin does not support")) std::cerr << text.toStdString() << '\n';
    });

    static int count = 1;
    static char name[] = "test";
    static char* arguments[] = {name, nullptr};
    // Never deleted: Qt cannot be shut down among the destructors of static objects.
    new QApplication(count, arguments);
}

void in_next_window(std::function<void(QWidget&)> act) {
    auto* timer = new QTimer(qApp);
    const QPointer<QWidget> already_open = QApplication::activeModalWidget();
    QObject::connect(timer, &QTimer::timeout, [timer, already_open, act = std::move(act)] {
        QWidget* window = QApplication::activeModalWidget();
        if (window == nullptr || window == already_open) return;
        timer->stop();
        act(*window);
        timer->deleteLater();
    });
    timer->start(1);
}

void screenshot(QWidget& widget, const std::string& name) {
    const QString directory = qEnvironmentVariable("VIRMO_SCREENSHOTS");
    if (!directory.isEmpty()) widget.grab().save(directory + '/' + QString::fromStdString(name) + ".png");
}

}  // namespace virmo::test
