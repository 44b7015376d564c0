// The real console process with a serial peer flooding one of its ports: a
// quit signal still closes it the normal way, saving the settings with the
// port still chosen.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <gtest/gtest.h>

#include "ConsoleProcess.h"
#include "RegistryFiles.h"
#include "support/SimProcess.h"

namespace {

using namespace RegistryFiles;

struct FloodCase {
    const char* name;
    const char* key;      // the port's subkey
    const char* portName; // its port value
    const char* baudName; // its baud value
    const char* text;     // what the peer repeats ("\r\n" written as escapes)
};

void PrintTo(const FloodCase& c, std::ostream* os) {
    *os << c.name;
}

// Resident memory of a process in kB, from /proc; 0 when unknown.
long ResidentKb(qint64 pid) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

using QuitDuringFloodTest = ConsoleProcessTest<FloodCase>;

TEST_P(QuitDuringFloodTest, QuitSignalSavesAndEnds) {
    const FloodCase& c = GetParam();
    SimProcess flood(QStringLiteral("floodpeer"),
                     {QStringLiteral("--text"), QString::fromLatin1(c.text)});
    ASSERT_FALSE(flood.DevicePath().isEmpty());
    RegistryStore settings = Complete();
    SetText(settings, c.key, c.portName, flood.DevicePath());
    SetDword(settings, c.key, c.baudName, 13); // br115200
    ASSERT_TRUE(Start(settings)) << stderrText.toStdString();
    QFile::remove(home.filePath(QStringLiteral("VarnholmSystems/Zorvdesk.reg")));

    QThread::msleep(1500); // the flood at full speed
    const long residentKb = ResidentKb(console.processId());
    QElapsedTimer closing;
    closing.start();
    ASSERT_EQ(::kill(pid_t(console.processId()), SIGTERM), 0);
    // Generous: before the receive handlers were bounded, the console never
    // got to the signal while the peer kept sending.
    ASSERT_TRUE(console.waitForFinished(15000));
    const qint64 closeMs = closing.elapsed();
    std::printf("[ measured ] %s: SIGTERM to exit %lld ms, resident before %ld kB\n", c.name,
                static_cast<long long>(closeMs), residentKb);
    RecordProperty("close_ms", int(closeMs));
    RecordProperty("resident_kb", int(residentKb));
    stderrText += console.readAllStandardError();
    EXPECT_EQ(console.exitStatus(), QProcess::NormalExit) << stderrText.toStdString();
    EXPECT_EQ(console.exitCode(), 0) << stderrText.toStdString();

    QFile file(home.filePath(QStringLiteral("VarnholmSystems/Zorvdesk.reg")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const RegistryStore saved = RegistryStore::Parse(file.readAll());
    const RegistryValue* port = saved.FindValue(SubKey(c.key), QLatin1String(c.portName));
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(RegistryStore::StringFromData(port->data), flood.DevicePath());
}

INSTANTIATE_TEST_SUITE_P(
    Links, QuitDuringFloodTest,
    ::testing::Values(FloodCase{"Radio", "Radio_Serial", "CatSerCommPort", "CatSerCommBaudrate",
                                "FA014074000;PS1;RM5123;"},
                      FloodCase{"Gps", "GPS_Serial", "GpsSerCommPort", "GpsSerCommBaudrate",
                                "$GPGGA,123519.00,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,"
                                "*69\\r\\n$GPRMC,123519.00,A,4807.038,N,01131.000,E,0.0,,020325,,,"
                                "A*79\\r\\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
