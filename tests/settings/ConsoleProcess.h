#pragma once
// The real console program in a process of its own, over a settings folder of
// the test's: for what only a whole process shows (quit signals, exit codes).
#include <QByteArray>
#include <QProcess>
#include <QString>

class RegistryStore;

// Writes `settings` as the registry file under `configHome` and starts the
// console there with `platform` as its Qt platform. True once its window has
// first been exposed, and so its quit-signal handlers are in place; what the
// console wrote to standard error meanwhile is added to `stderrText`.
bool StartConsole(QProcess& console, QByteArray& stderrText, const QString& configHome,
                  const RegistryStore& settings,
                  const QString& platform = QStringLiteral("offscreen"));
