/*
 * Sends error messages to a replaceable sink or, when none is set, to a modal critical message
 * box. Exceptions that escape event handling are turned into such messages. TApplication::notify
 * catches whatever an event handler throws, shows it through ShowCurrentException and reports the
 * event as not handled.
 */
#include "platform/ErrorBox.h"

#include <QMessageBox>
#include <exception>

namespace {
std::function<void(const QString&)>& Sink() {
    static std::function<void(const QString&)> sink;
    return sink;
}
} // namespace

void SetErrorBoxSink(std::function<void(const QString&)> sink) {
    Sink() = std::move(sink);
}

void ShowErrorBox(const QString& message, TErrorBoxButton button) {
    if (Sink()) {
        // A set sink replaces the box entirely.
        Sink()(message);
        return;
    }
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), message,
                    button == TErrorBoxButton::Close ? QMessageBox::Close : QMessageBox::Ok,
                    QApplication::activeWindow());
    box.exec();
}

void ShowCurrentException() {
    try {
        // Rethrows the exception being handled, so this must be called from inside a catch block.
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
        // The event counts as not handled.
        return false;
    }
}
