#pragma once
// The start-up steps after the application object and the visual style: the
// main window with its create handler, then the about box.
class QWidget;
class TForm1;
class TSplashScreenDlg;

// Creates the main window (stored in Form1 before its create handler runs),
// runs the create handler — a step that raises ends the handler and shows the
// error box, the window still opens — then shows the window centred on the
// work area of the monitor nearest to where the handler left it.
TForm1* CreateMainWindow();

// Creates the about box (stored in SplashScreenDlg), runs its create handler
// and shows it modeless over the main window.
TSplashScreenDlg* CreateAboutBox();

// Centres a window, frame included, on the work area of the monitor nearest
// to its present place.
void CentreOnScreen(QWidget* window);
