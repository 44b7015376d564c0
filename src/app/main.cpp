// Program entry: application object, visual style, main window, about box,
// event loop.
#include <cstdio>
#include <cstdlib>

#include "app/SplashScreenDlg.h"
#include "app/Startup.h"
#include "app/TForm1.h"
#include "platform/controls/ErrorBox.h"
#include "platform/controls/StyleManager.h"
#include "platform/system/SignalQuit.h"

namespace {

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    // Without a display the toolkit would abort with a long message; say it in
    // one line instead.
    if (!HasDisplay()) {
        std::fprintf(stderr, "zorvdesk: no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                             "start it on a desktop or with xvfb-run -a\n");
        return 1;
    }
    TApplication app(argc, argv);
    TApplication::setApplicationName(QStringLiteral("Zorvdesk"));
    int code = 0;
    try {
        // A missing style shows its own dialog and the system look stays.
        TStyleManager::TrySetStyle(QStringLiteral("Carbon"), true);
        CreateMainWindow();
        CloseOnQuitSignals(Form1);
        CreateAboutBox();
        // Not 0 only when a quit signal ended a console whose settings could
        // not be saved.
        code = TApplication::exec();
    } catch (...) {
        ShowCurrentException();
    }
    delete Form1; // the about box goes with it
    Form1 = nullptr;
    SplashScreenDlg = nullptr;
    return code;
}
