// One start and one close of the console over the settings file in
// $XDG_CONFIG_HOME, as the program does them (create handler with the
// settings load, window shown, close handler with the save), with the error
// box printed to standard error instead of waiting for a person. Prints the
// time each phase took; run it under /usr/bin/time -v for the peak memory
// (scripts/measure-hostile-settings does both).
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>

#include "app/Startup.h"
#include "app/TForm1.h"
#include "platform/controls/ErrorBox.h"

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("Zorvdesk"));
    SetErrorBoxSink([](const QString& message) {
        std::fprintf(stderr, "error box: %s\n", message.left(300).toLocal8Bit().constData());
    });
    CreateMainWindow();
    QApplication::processEvents();
    const qint64 started = clock.elapsed();
    const bool closed = Form1->close();
    const qint64 total = clock.elapsed();
    std::printf("start %lld ms, close %lld ms (%s), total %lld ms\n", started, total - started,
                closed ? "saved" : "refused", total);
    delete Form1;
    Form1 = nullptr;
    return closed ? 0 : 1;
}
