#include "platform/system/SignalQuit.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/controls/ErrorBox.h"

namespace {

// The self-pipe: the handler may only do async-signal-safe work, so it writes
// the signal number into a pipe whose reading end the event loop watches.
int signalPipe[2] = {-1, -1};

extern "C" void OnQuitSignal(int signal) {
    const int savedErrno = errno;
    const char number = char(signal);
    // A full pipe already holds a close request; dropping this one loses nothing.
    (void)!::write(signalPipe[1], &number, 1);
    errno = savedErrno;
}

} // namespace

void CloseOnQuitSignals(QWidget* window) {
    if (signalPipe[0] < 0 && ::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
        qWarning("Quit signals not handled: pipe: %s", strerror(errno));
        return;
    }
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, window);
    QPointer<QWidget> target(window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [target] {
        char numbers[64];
        int signal = 0;
        ssize_t n;
        while ((n = ::read(signalPipe[0], numbers, sizeof numbers)) > 0)
            signal = numbers[n - 1];
        if (!target)
            return;
        {
            // Nobody may be at the screen (a logout, a service stop): a failed
            // save is written to standard error, not shown in a modal box.
            ErrorsToStandardError noBox;
            target->close();
        }
        // A close that was refused (the settings could not be written) must
        // not keep the console running against the signal; the error has
        // gone to standard error by now.
        if (target && target->isVisible()) {
            std::fprintf(stderr, "zorvdesk: the settings could not be saved; ending anyway on %s\n",
                         strsignal(signal));
            std::fflush(stderr);
            QCoreApplication::exit(128 + signal);
        }
    });

    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}
