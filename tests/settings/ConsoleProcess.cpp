/*
 * Writes the given settings to a registry file under the test's config home, then starts the built
 * console with its Qt platform and XDG config home set to that folder. It then polls the console's
 * standard error until the console reports that its window was "first exposed", the process stops,
 * or 30 seconds pass. Everything read while waiting is appended to the caller's buffer, so the
 * test can inspect it later.
 */
#include "ConsoleProcess.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include "settings/RegistryStore.h"

bool StartConsole(QProcess& console, QByteArray& stderrText, const QString& configHome,
                  const RegistryStore& settings, const QString& platform) {
    const QString folder = configHome + QStringLiteral("/VarnholmSystems");
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/Zorvdesk.reg"));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(settings.Serialize());
    file.close();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    env.insert(QStringLiteral("ZORVDESK_REPORT_STARTUP"), QStringLiteral("1"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    console.setProcessEnvironment(env);
    console.setProcessChannelMode(QProcess::SeparateChannels);
    console.start(QStringLiteral(ZORV_BUILD_DIR "/src/app/zorvdesk"), {});
    if (!console.waitForStarted(5000))
        return false;
    QElapsedTimer waited;
    waited.start();
    // The loop also stops as soon as the console exits, so a console that crashes at startup
    // returns false at once.
    while (!stderrText.contains("first exposed") && waited.elapsed() < 30000 &&
           console.state() == QProcess::Running) {
        console.waitForReadyRead(200);
        stderrText += console.readAllStandardError();
    }
    return stderrText.contains("first exposed");
}
