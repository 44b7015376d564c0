#pragma once
// SIGTERM, SIGINT and SIGHUP (a logout, "kill", Ctrl+C in the terminal) close
// the main window the normal way, so its close handler saves the settings and
// closes the serial ports, instead of the process dying with the ports open
// and the settings lost.
class QWidget;

// Routes the three signals to `window->close()` on the thread that calls this
// (the window thread). Call once, after the window exists. A close refused by
// a failed save writes its error to standard error (no modal box waits for a
// person who may have logged out) and ends the event loop anyway, with exit
// code 128 + the signal number.
void CloseOnQuitSignals(QWidget* window);
