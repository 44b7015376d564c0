/*
 * Error reporting. While an ErrorsToStandardError scope lives, ShowErrorBox sends a message to
 * standard error and to the sink; otherwise it goes to the sink alone if one is set, else to a
 * modal critical box. ShowCurrentException and TApplication::notify route caught exceptions into
 * it.
 */
#include "platform/controls/ErrorBox.h"

#include <QMessageBox>
#include <cstdio>
#include <exception>

namespace {
std::function<void(const QString&)>& Sink() {
    // A function-local static is built on first use, whatever the order of static initialisation.
    static std::function<void(const QString&)> sink;
    return sink;
}
int toStandardError = 0; // live ErrorsToStandardError scopes
} // namespace

ErrorsToStandardError::ErrorsToStandardError() {
    ++toStandardError;
}
ErrorsToStandardError::~ErrorsToStandardError() {
    --toStandardError;
}

void SetErrorBoxSink(std::function<void(const QString&)> sink) {
    Sink() = std::move(sink);
}

void ShowErrorBox(const QString& message, TErrorBoxButton button) {
    if (toStandardError > 0) {
        std::fprintf(stderr, "zorvdesk: %s\n", message.toLocal8Bit().constData());
        std::fflush(stderr);
        if (Sink())
            Sink()(message);
        return;
    }
    if (Sink()) {
        Sink()(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message,
                    button == TErrorBoxButton::Close ? QMessageBox::Close : QMessageBox::Ok,
                    QApplication::activeWindow());
    // Messages quote port names, file names and service answers: data, never markup.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ShowCurrentException() {
    try {
        // Rethrows the active exception to sort it by type; called with none active, this ends the
        // program.
        throw;
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // Anything that is not one of ours is shown with an empty message.
        ShowErrorBox(QString());
    }
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        ShowCurrentException();
        // Returning false reports the event as unhandled and lets the event loop continue.
        return false;
    }
}
