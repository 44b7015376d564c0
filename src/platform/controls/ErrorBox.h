#pragma once
// The one place an exception that leaves a handler is shown: the error box.
// Tests swap the box for a recorder, so no test blocks on a modal dialog.
#include <QApplication>
#include <QString>
#include <exception>
#include <functional>

// The one button the box offers: the toolkit's error box has "OK", the style
// manager's error dialog has "Close".
enum class TErrorBoxButton { Ok, Close };

// Shows `message` in the error box (or hands it to the installed sink).
void ShowErrorBox(const QString& message, TErrorBoxButton button = TErrorBoxButton::Ok);
// Shows the exception in flight (call from a catch block).
void ShowCurrentException();
// Replaces the modal box process-wide; an empty function restores it.
void SetErrorBoxSink(std::function<void(const QString&)> sink);

// While one of these lives, no modal box opens: messages go to standard error
// (and to the sink, when one is installed). A close forced by a quit signal
// has no one at the screen to press "OK".
class ErrorsToStandardError {
public:
    ErrorsToStandardError();
    ~ErrorsToStandardError();
    ErrorsToStandardError(const ErrorsToStandardError&) = delete;
    ErrorsToStandardError& operator=(const ErrorsToStandardError&) = delete;
};

// Runs a handler; an exception that leaves it is shown in the error box and the
// caller goes on, the way the toolkit treats exceptions raised in handlers.
template <class F> void Guarded(F&& handler) {
    try {
        handler();
    } catch (...) {
        ShowCurrentException();
    }
}

// The application object: an exception thrown through Qt's event dispatch is
// caught here and shown, never lost and never thrown through the event loop.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
