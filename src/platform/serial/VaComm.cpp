#include "platform/serial/VaComm.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/controls/ErrorBox.h"
#include "platform/system/SystemClock.h"

const std::array<const char*, 16> VaBaudrateNames = {
    "brUser",  "br110",   "br300",   "br600",   "br1200",  "br2400",   "br4800",   "br9600",
    "br14400", "br19200", "br38400", "br56000", "br57600", "br115200", "br128000", "br256000"};

namespace {

constexpr std::array<int, 16> kBaudBits = {0,     110,    300,    600,   1200,  2400,
                                           4800,  9600,   14400,  19200, 38400, 56000,
                                           57600, 115200, 128000, 256000};

// The writer's bound: a text that does not fit waits for room, then fails.
constexpr qint64 kOutputBufferSize = 2048;
constexpr int kWriteTimeoutMs = 1000;
// Lets the far end settle before the port may be opened again.
constexpr unsigned kCloseWaitMs = 300;
// What the serial layer may hold for the window thread beyond the driver's
// own buffer: a peer that outpaces the console then waits on the line.
constexpr qint64 kReadBufferSize = 4 * TVaComm::ReadTextLimit;

bool IsValidBaudrate(TVaBaudrate rate) {
    return rate >= brUser && rate <= br256000;
}

// Framing settings of the component in its enumeration order; a value outside
// the enumeration falls back to 8N1, the only framing the console uses.
constexpr std::array kDataBits{QSerialPort::Data5, QSerialPort::Data6, QSerialPort::Data7,
                               QSerialPort::Data8};
constexpr std::array kParities{QSerialPort::NoParity, QSerialPort::OddParity,
                               QSerialPort::EvenParity, QSerialPort::MarkParity,
                               QSerialPort::SpaceParity};
constexpr std::array kStopBits{QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                               QSerialPort::TwoStop};

template <class Table, class Value> auto Lookup(const Table& table, Value value, Value fallback) {
    const auto index = static_cast<size_t>(value);
    return table[index < table.size() ? index : static_cast<size_t>(fallback)];
}

QSerialPort::DataBits ToQt(TVaDatabits bits) {
    return Lookup(kDataBits, bits, db8);
}
QSerialPort::Parity ToQt(TVaParity parity) {
    return Lookup(kParities, parity, paNone);
}
QSerialPort::StopBits ToQt(TVaStopbits bits) {
    return Lookup(kStopBits, bits, sb1);
}

[[noreturn]] void Fail(const QString& message) {
    throw EVaCommError(message.toLocal8Bit().toStdString());
}

QString OpenFailure(const QString& name, QSerialPort::SerialPortError error, const QString& why) {
    switch (error) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("Serial port %1 not found").arg(name);
    case QSerialPort::PermissionError:
        return QStringLiteral("Serial port %1 is in use or access is denied (%2)").arg(name, why);
    default:
        return QStringLiteral("Unable to open serial port %1 (%2)").arg(name, why);
    }
}

// The path the serial layer opens for a port name: a bare name lives in /dev.
QString SystemLocation(const QString& name) {
    if (name.startsWith(u'/') || name.startsWith(QLatin1String("./")) ||
        name.startsWith(QLatin1String("../")))
        return name;
    return QStringLiteral("/dev/") + name;
}

// The terminal the program was started from, if any (field 7 of
// /proc/self/stat, the kernel's encoding of a device number); 0 for none.
dev_t ControllingTerminal() {
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray text = stat.read(4096);
    const qsizetype close = text.lastIndexOf(')');
    if (close < 0)
        return 0;
    // state, ppid, pgrp, session, tty_nr
    const QList<QByteArray> fields = text.mid(close + 2).split(' ');
    if (fields.size() < 5)
        return 0;
    const unsigned long number = fields[4].toULong();
    if (number == 0)
        return 0;
    return makedev((number >> 8) & 0xfff, (number & 0xff) | ((number >> 12) & 0xfff00));
}

// The terminals of the machine's consoles: writing a command there puts it on
// somebody's screen and can take over their session. /dev/tty (5,0),
// /dev/console (5,1), /dev/ptmx (5,2), /dev/ttyprintk (5,3), the virtual
// consoles /dev/tty0 to /dev/tty63 (4,0-63; serial ports start at 4,64), and
// the terminal this program runs in, whatever name leads to it.
bool IsConsoleTerminal(dev_t device) {
    const unsigned maj = major(device);
    const unsigned min = minor(device);
    if ((maj == 5 && min <= 3) || (maj == 4 && min < 64))
        return true;
    const dev_t own = ControllingTerminal();
    return own != 0 && device == own;
}

// Why `name` must not be opened as a serial port; empty when it may be tried.
// A name that does not exist is left to the open, which reports it.
QString RefusalOf(const QString& name) {
    struct stat info {};
    if (::stat(QFile::encodeName(SystemLocation(name)).constData(), &info) != 0)
        return {};
    if (!S_ISCHR(info.st_mode))
        return QStringLiteral("%1 is not a serial device").arg(name);
    if (IsConsoleTerminal(info.st_rdev))
        return QStringLiteral("%1 is a console terminal, not a serial port").arg(name);
    return {};
}

} // namespace

int VaBaudrateBits(TVaBaudrate rate) {
    return IsValidBaudrate(rate) ? kBaudBits[rate] : 0;
}

TVaComm::TVaComm(QObject* parent) : QObject(parent), port_(new QSerialPort(this)) {
    port_->setReadBufferSize(kReadBufferSize);
    connect(port_, &QSerialPort::readyRead, this, &TVaComm::QueueRxChar);
    connect(port_, &QSerialPort::errorOccurred, this, &TVaComm::PortError);
}

TVaComm::~TVaComm() {
    // Destruction closes quietly: the handlers' owner may already be half gone.
    port_->disconnect(this);
    if (port_->isOpen())
        port_->close();
}

void TVaComm::SetDeviceName(const QString& name) {
    if (Active())
        Fail(QStringLiteral("Cannot change the device name of open serial port %1")
                 .arg(deviceName_));
    deviceName_ = name;
}

void TVaComm::SetBaudrate(TVaBaudrate rate) {
    baudrate_ = rate;
    // brUser has no rate to apply; the line keeps its present rate until the
    // next open, which then refuses it.
    if (Active() && VaBaudrateBits(rate) > 0)
        port_->setBaudRate(VaBaudrateBits(rate));
}

void TVaComm::SetDatabits(TVaDatabits bits) {
    databits_ = bits;
    if (Active())
        port_->setDataBits(ToQt(bits));
}

void TVaComm::SetParity(TVaParity parity) {
    parity_ = parity;
    if (Active())
        port_->setParity(ToQt(parity));
}

void TVaComm::SetStopbits(TVaStopbits bits) {
    stopbits_ = bits;
    if (Active())
        port_->setStopBits(ToQt(bits));
}

void TVaComm::SetControlDtr(TVaControlDtr dtr) {
    dtr_ = dtr;
    if (Active())
        ApplyModemLines();
}

void TVaComm::SetControlRts(TVaControlRts rts) {
    rts_ = rts;
    if (Active())
        ApplyModemLines();
}

void TVaComm::ApplyModemLines() {
    // A pseudo-terminal or a bare three-wire adapter has no modem lines; Qt then
    // reports an unsupported operation, which must not count against the port.
    port_->setDataTerminalReady(dtr_ == dtrEnabled);
    port_->setRequestToSend(rts_ == rtsEnabled);
    port_->clearError();
}

void TVaComm::PurgeReadWrite() {
    if (!Active())
        return;
    port_->clear(QSerialPort::AllDirections);
    port_->clearError();
}

void TVaComm::Open() {
    if (Active())
        Fail(QStringLiteral("Serial port %1 is already open").arg(deviceName_));
    const int bits = VaBaudrateBits(baudrate_);
    if (bits == 0)
        Fail(QStringLiteral("Unable to open serial port %1: no baud rate chosen").arg(deviceName_));

    deviceLost_ = false;
    if (!deviceName_.isEmpty()) {
        const QString refusal = RefusalOf(deviceName_);
        if (!refusal.isEmpty())
            Fail(refusal);
    }

    port_->setPortName(deviceName_);
    port_->setBaudRate(bits);
    port_->setDataBits(ToQt(databits_));
    port_->setParity(ToQt(parity_));
    port_->setStopBits(ToQt(stopbits_));
    port_->setFlowControl(QSerialPort::NoFlowControl);
    opening_ = true;
    const bool opened = !deviceName_.isEmpty() && port_->open(QIODevice::ReadWrite);
    opening_ = false;
    if (!opened) {
        const QString message =
            deviceName_.isEmpty() ? QStringLiteral("Unable to open serial port: no device name")
                                  : OpenFailure(deviceName_, port_->error(), port_->errorString());
        port_->clearError();
        Fail(message);
    }
    if (!::isatty(port_->handle())) {
        port_->close();
        port_->clearError();
        Fail(QStringLiteral("%1 is not a serial device").arg(deviceName_));
    }
    ApplyModemLines();
    lostQueued_ = false;
    if (OnOpen)
        Guarded(OnOpen);
}

void TVaComm::Close() {
    if (!Active() || closing_)
        return;
    closing_ = true;
    // Characters that already arrived are handed over before the line goes.
    if (!inRxChar_ && WaitingBytes() > 0)
        DeliverRxChar();
    port_->close();
    port_->clearError();
    closing_ = false;
    if (OnClose)
        Guarded(OnClose);
    Sleep(kCloseWaitMs);
}

bool TVaComm::Active() const {
    return port_->isOpen();
}

qint64 TVaComm::KernelBytes() const {
    int count = 0;
    if (!port_->isOpen() || ::ioctl(port_->handle(), FIONREAD, &count) != 0)
        return 0;
    return count;
}

qint64 TVaComm::WaitingBytes() const {
    return port_->bytesAvailable() + KernelBytes();
}

std::string TVaComm::ReadText() {
    if (!Active())
        return {};
    // Bytes that arrived while the window thread was busy (a handler waiting in
    // Sleep) are still in the driver: fetch them now, so that a handler's second
    // read sees them. Qt reads a chunk at a time; the loop ends once a call's
    // worth is at hand or the driver is empty.
    if (inRxChar_)
        readInRx_ = true;
    for (int chunk = 0; chunk < 64 && port_->bytesAvailable() < ReadTextLimit && KernelBytes() > 0;
         ++chunk) {
        if (!port_->waitForReadyRead(0))
            break;
    }
    port_->clearError();
    const QByteArray bytes = port_->read(ReadTextLimit);
    return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}

void TVaComm::WriteText(const std::string& text) {
    if (!Active())
        Fail(QStringLiteral("Serial port %1 is not open").arg(deviceName_));
    if (text.empty())
        return;
    const auto size = static_cast<qint64>(text.size());
    if (size > kOutputBufferSize)
        Fail(QStringLiteral("Output of %1 bytes exceeds the output buffer of serial port %2")
                 .arg(size)
                 .arg(deviceName_));
    QElapsedTimer waited;
    waited.start();
    while (port_->bytesToWrite() + size > kOutputBufferSize) {
        const qint64 left = kWriteTimeoutMs - waited.elapsed();
        if (left <= 0 || !Active())
            Fail(QStringLiteral("Write timeout on serial port %1").arg(deviceName_));
        port_->waitForBytesWritten(static_cast<int>(left));
        port_->clearError();
    }
    if (port_->write(text.data(), size) != size) {
        const QString why = port_->errorString();
        port_->clearError();
        Fail(QStringLiteral("Write error on serial port %1 (%2)").arg(deviceName_, why));
    }
    // Hand the bytes to the driver now: the caller often blocks in Sleep right
    // after a command, and the radio must receive it during that wait.
    while (port_->bytesToWrite() > 0 && port_->flush()) {
    }
    port_->clearError();
}

void TVaComm::GetComPortNames(QStringList& names) {
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names.append(info.systemLocation());
    // Stable names of USB adapters, which survive replugging and renumbering.
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& entry :
         byId.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot))
        names.append(entry.absoluteFilePath());
}

void TVaComm::QueueRxChar() {
    // Always delivered from the event loop, never from inside a port call (a
    // write that waits for room reads too), so a handler starts only when the
    // window thread is free.
    if (rxQueued_)
        return;
    rxQueued_ = true;
    QMetaObject::invokeMethod(this, &TVaComm::DeliverRxChar, Qt::QueuedConnection);
}

void TVaComm::DeliverRxChar() {
    rxQueued_ = false;
    if (!Active())
        return;
    if (inRxChar_) {
        // A handler of this port is running (and, say, showing a box): it or
        // the event after it reads these bytes.
        rxMissed_ = true;
        return;
    }
    const qint64 count = WaitingBytes();
    if (count == 0)
        return;
    inRxChar_ = true;
    rxMissed_ = false;
    readInRx_ = false;
    if (OnRxChar)
        Guarded([&] { OnRxChar(static_cast<int>(count)); });
    inRxChar_ = false;
    // Bytes the handler left (it takes a bounded amount an event) get their
    // own event, queued behind whatever else waits: timers, painting and a
    // quit signal keep their turn however fast the peer sends.
    if ((rxMissed_ || readInRx_) && Active() && WaitingBytes() > 0)
        QueueRxChar();
    rxMissed_ = false;
    readInRx_ = false;
}

void TVaComm::PortError(int error) {
    if (error != QSerialPort::ReadError && error != QSerialPort::ResourceError)
        return;
    if (opening_ || !port_->isOpen() || lostQueued_)
        return;
    if (!DeviceGone()) {
        // Nothing to read after all (the bytes were fetched by a handler's own
        // read first): Qt has parked the read notifier, and a peek re-arms it
        // without taking anything.
        port_->clearError();
        port_->peek(port_->bytesAvailable() + 1);
        return;
    }
    // Qt repeats this error on every pass of the event loop until the port is
    // closed; close once, through the normal path, outside Qt's read call.
    lostQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (lostQueued_ && Active()) {
                deviceLost_ = true; // OnClose tells a lost device from a close
                Close();
            }
            lostQueued_ = false;
        },
        Qt::QueuedConnection);
}

bool TVaComm::DeviceGone() const {
    pollfd fd{port_->handle(), POLLIN, 0};
    if (::poll(&fd, 1, 0) < 0)
        return true;
    return (fd.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
}
