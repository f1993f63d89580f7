#include "platform/report/toolkit.h"

#include <QApplication>

namespace virmo::report {

void require_toolkit() {
    if (QCoreApplication::instance() != nullptr) return;

    static char program[] = "report", option[] = "-platform", platform[] = "offscreen";
    static char* arguments[] = {program, option, platform, nullptr};
    static int count = 3;
    // Never deleted: Qt cannot be shut down among the destructors of static objects.
    new QApplication(count, arguments);
}

}  // namespace virmo::report
