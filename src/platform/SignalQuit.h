#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, "kill", Ctrl+C in the terminal) close
// the main window the normal way, so its close handler saves the settings and
// closes the serial ports, instead of the process dying with the ports open
// and the settings lost.
class QWidget;

// Routes the three signals to `window->close()` on the thread that calls this
// (the window thread). Call once, after the window exists. A signal that
// arrives while a close is refused (a failed save) tries again.
void CloseOnQuitSignals(QWidget* window);
