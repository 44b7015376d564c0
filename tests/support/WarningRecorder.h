#pragma once
// What the code under test says on standard error (qWarning), recorded.
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Messages on standard error (qWarning) while it lives.
class WarningRecorder {
public:
    WarningRecorder() {
        active = this;
        previous_ = qInstallMessageHandler(
            [](QtMsgType type, const QMessageLogContext&, const QString& message) {
                if (type == QtWarningMsg && active)
                    active->messages << message;
            });
    }
    ~WarningRecorder() {
        qInstallMessageHandler(previous_);
        active = nullptr;
    }
    WarningRecorder(const WarningRecorder&) = delete;
    WarningRecorder& operator=(const WarningRecorder&) = delete;
    QString All() const { return messages.join(u'\n'); }

    QStringList messages;

private:
    static inline WarningRecorder* active = nullptr;
    QtMessageHandler previous_;
};
