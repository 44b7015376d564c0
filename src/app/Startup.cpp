/*
 * Creates the two top-level windows in a fixed order. CreateMainWindow sets Form1 first, and
 * CreateAboutBox parents the about box to it and reads it, so CreateAboutBox must run second.
 */
#include "app/Startup.h"

#include <QGuiApplication>
#include <QScreen>

#include "app/SplashScreenDlg.h"
#include "app/StartupReport.h"
#include "app/TForm1.h"
#include "platform/controls/ErrorBox.h"

TForm1* CreateMainWindow() {
    // Assigned before the create handler, so any code reading Form1 during it finds the window.
    Form1 = new TForm1();
    Guarded([] { Form1->FormCreate(); });
    ReportFirstExposure(Form1);
    Form1->show();
    // Centring comes after show, so the frame geometry it reads includes the window frame.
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
    // screenAt returns null when the frame's centre lies on no monitor.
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
    // Only the position changes; a window larger than the work area keeps its size and overhangs
    // evenly on both sides.
    placed.moveCenter(screen->availableGeometry().center());
    window->move(placed.topLeft());
}
