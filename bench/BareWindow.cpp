// A bare Qt window built the same way as the console (same libraries, same
// window size, same start-up report): the baseline for scripts/measure-startup.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include "app/StartupReport.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel(QStringLiteral("bare window"), &window));
    window.resize(1064, 649);
    ReportFirstExposure(&window);
    window.show();
    return QApplication::exec();
}
