#include "app/Startup.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <unistd.h>

#include "app/SplashScreenDlg.h"
#include "app/TForm1.h"
#include "platform/ErrorBox.h"

TForm1* CreateMainWindow() {
    Form1 = new TForm1();
    Guarded([] { Form1->FormCreate(); });
    ReportFirstExposure(Form1);
    Form1->show();
    CentreOnScreen(Form1);
    return Form1;
}

TSplashScreenDlg* CreateAboutBox() {
    SplashScreenDlg = new TSplashScreenDlg(Form1);
    Guarded([] { SplashScreenDlg->FormCreate(); });
    SplashScreenDlg->show();
    return SplashScreenDlg;
}

void CentreOnScreen(QWidget* window) {
    const QRect frame = window->frameGeometry();
    QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (!screen) {
        // Off every monitor: take the one whose area lies closest.
        int best = -1;
        for (QScreen* candidate : QGuiApplication::screens()) {
            const QPoint d = candidate->geometry().center() - frame.center();
            const int distance = d.manhattanLength();
            if (best < 0 || distance < best) {
                best = distance;
                screen = candidate;
            }
        }
    }
    if (!screen)
        return;
    QRect placed = frame;
    placed.moveCenter(screen->availableGeometry().center());
    window->move(placed.topLeft());
}

namespace {

// Milliseconds since this process started, from the kernel's record of it.
double MillisecondsSinceProcessStart() {
    std::ifstream stat("/proc/self/stat");
    std::string content((std::istreambuf_iterator<char>(stat)), {});
    // Field 22 (starttime, clock ticks after boot) follows the command name,
    // which is in parentheses and may hold blanks.
    std::istringstream fields(content.substr(content.rfind(')') + 2));
    std::string field;
    for (int i = 3; i < 22 && fields >> field; ++i) {
    }
    unsigned long long startTicks = 0;
    fields >> startTicks;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

class ExposureReporter : public QObject {
public:
    explicit ExposureReporter(QObject* parent) : QObject(parent) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            std::fprintf(stderr,
                         "zorvdesk: first exposed %.0f ms after process start (epoch_ms=%lld)\n",
                         MillisecondsSinceProcessStart(),
                         static_cast<long long>(QDateTime::currentMSecsSinceEpoch()));
            std::fflush(stderr);
            watched->removeEventFilter(this);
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
    handle->installEventFilter(new ExposureReporter(handle));
}
