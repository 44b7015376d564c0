/*
 * Optionally measures how long after process start the main window is first exposed, on Linux.
 * ReportFirstExposure, gated by an environment variable, installs a one-shot filter on the native
 * window. The filter prints the elapsed milliseconds, worked out from the process start time in
 * /proc/self/stat and the boot-time clock, then removes and deletes itself.
 */
#include "app/StartupReport.h"

#include <QDateTime>
#include <QWidget>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Milliseconds since this process started, from the kernel's record of it.
double MillisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), {});
    // Field 22 (starttime, clock ticks after boot) follows the command name,
    // which is in parentheses and may hold blanks.
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    // Reads and discards fields 3 to 21, so the next extraction reads field 22.
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    fields >> startTicks;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    // Both values count from boot. Example: at 100 ticks per second, a start of 2500 ticks is
    // 25000 ms, and with the clock at 26200 ms the result is 1200 ms.
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

class ExposureReporter : public QObject {
public:
    explicit ExposureReporter(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Expose also arrives when a window becomes hidden; only an exposed window counts.
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            std::fprintf(stderr,
                         "zorvdesk: first exposed %.0f ms after process start (epoch_ms=%lld)\n",
                         MillisecondsSinceProcessStart(),
                         static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stderr);
            watched->removeEventFilter(this);
            // Removing the filter first and deleting later means only one report is printed, and
            // the filter is not destroyed while its own call is still running.
            deleteLater();
        }
        return false;
    }
};

} // namespace

void ReportFirstExposure(QWidget* window) {
    const char* flag = std::getenv("ZORVDESK_REPORT_STARTUP");
    if (!flag || std::string(flag) != "1")
        return;
    window->winId(); // make sure the native window exists
    QWindow* handle = window->windowHandle();
    // The reporter's parent is the window handle, so it is deleted with the window even if no
    // exposure ever arrives.
    handle->installEventFilter(new ExposureReporter(handle));
}
