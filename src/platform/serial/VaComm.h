#pragma once
// Serial port component over Qt SerialPort: device path names (/dev/ttyUSB0, a
// pseudo-terminal or a symlink to one), 8N1 at a chosen rate, DTR/RTS where the
// device has modem lines, events raised on the window thread.
#include <QObject>
#include <QStringList>
#include <array>
#include <functional>
#include <stdexcept>
#include <string>

class QSerialPort;

// The port enumerations have a fixed underlying type, so a value from outside
// (a stored ordinal, -1 for "nothing selected") can be held and checked
// against the list without undefined behaviour.
// clang-format off
enum TVaBaudrate : int {
    brUser, br110, br300, br600, br1200, br2400, br4800, br9600, br14400,
    br19200, br38400, br56000, br57600, br115200, br128000, br256000
};
// clang-format on
// The enumeration names in enumeration order; index = value.
extern const std::array<const char*, 16> VaBaudrateNames;
// Bits per second of a rate; 0 for brUser, which has no rate of its own, and for
// any value outside the enumeration (a combo box with nothing selected).
int VaBaudrateBits(TVaBaudrate rate);

enum TVaDatabits : int { db5, db6, db7, db8 };
enum TVaParity : int { paNone, paOdd, paEven, paMark, paSpace };
enum TVaStopbits : int { sb1, sb15, sb2 };
enum TVaControlDtr : int { dtrDisabled, dtrEnabled };
enum TVaControlRts : int { rtsDisabled, rtsEnabled };

class EVaCommError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TVaComm : public QObject {
    Q_OBJECT
public:
    explicit TVaComm(QObject* parent = nullptr);
    ~TVaComm() override; // closes without raising OnClose

    QString DeviceName() const { return deviceName_; }
    // A device path (/dev/ttyUSB0, /dev/pts/3, a symlink); a bare name such as
    // ttyS0 is looked up in /dev. Throws EVaCommError while the port is open.
    // Only a serial line opens: Open refuses the console's own terminals
    // (/dev/tty, the virtual consoles, /dev/console, /dev/ptmx, the terminal
    // the program was started from) and anything that is not a character
    // device taking terminal settings, since a port name is opened on every
    // keystroke and "tty" is a prefix of most serial names.
    void SetDeviceName(const QString& name);
    TVaBaudrate Baudrate() const { return baudrate_; }
    // Applied at once to an open port. brUser (and any value outside the
    // enumeration) has no rate: an open port keeps its rate, and Open refuses
    // it with EVaCommError, so the caller logs its "Unable to open" line.
    void SetBaudrate(TVaBaudrate rate);
    void SetDatabits(TVaDatabits bits);
    void SetParity(TVaParity parity);
    void SetStopbits(TVaStopbits bits);
    void SetControlDtr(TVaControlDtr dtr);
    void SetControlRts(TVaControlRts rts);

    // Discards what waits in both directions; nothing on a closed port.
    void PurgeReadWrite();
    // Opens with the settings above, 8N1 unless set otherwise, no handshake;
    // DTR and RTS as chosen where the device has modem lines (a pseudo-terminal
    // has none, which is no failure). Throws EVaCommError with the reason
    // (already open, no rate, device missing, busy, not permitted, or not a
    // serial line, see SetDeviceName). Raises
    // OnOpen before returning; a failure inside OnOpen goes to the error box.
    void Open();
    // Nothing on a closed port. Otherwise runs a waiting OnRxChar first, closes,
    // raises OnClose, then waits 300 ms with Sleep of the clock in force.
    // A device that goes away while open (the far end of a pseudo-terminal
    // closes, a USB adapter is unplugged) is closed once this way, from the
    // event loop, so OnClose tells the owner.
    void Close();
    bool Active() const;
    // True when the port was closed because its device went away while open
    // (switched off, unplugged), from that close on (OnClose sees it) until
    // the next Open: the operator did not give the port up.
    bool DeviceLost() const { return deviceLost_; }
    // The bytes received and not yet read, including those that arrived while
    // the window thread was blocked, up to ReadTextLimit a call; empty when
    // there are none or when closed. A peer faster than the console fills
    // the driver and then waits: what it sends is never held here unbounded.
    std::string ReadText();
    static constexpr qint64 ReadTextLimit = 16384;
    // Hands the bytes to the device at once, so they leave even while the
    // caller then blocks in Sleep. Up to 2048 bytes may wait for the device;
    // a text that finds no room within the 1000 ms write timeout, a text
    // longer than 2048 bytes and a write on a closed port throw EVaCommError.
    void WriteText(const std::string& text);

    // The machine's serial ports as device paths, appended to `names` (the
    // caller sorts): the ports the system lists, then /dev/serial/by-id/*.
    static void GetComPortNames(QStringList& names);

    std::function<void()> OnOpen;
    std::function<void()> OnClose;
    // Raised from the event loop after bytes arrived, never while a handler of
    // the same port still runs: bytes that arrive meanwhile are read by that
    // handler's next ReadText or raise the event again once it has returned.
    // A handler that leaves bytes waiting (it reads a bounded amount) is
    // raised again from the event loop, after timers, painting and signals
    // have had their turn. A failure that leaves the handler goes to the
    // error box.
    std::function<void(int count)> OnRxChar;

private:
    void ApplyModemLines();
    qint64 KernelBytes() const;
    qint64 WaitingBytes() const;
    void QueueRxChar();
    void DeliverRxChar();
    void PortError(int error);
    bool DeviceGone() const;

    QSerialPort* port_;
    QString deviceName_ = QStringLiteral("COM%d");
    TVaBaudrate baudrate_ = br9600;
    TVaDatabits databits_ = db8;
    TVaParity parity_ = paNone;
    TVaStopbits stopbits_ = sb1;
    TVaControlDtr dtr_ = dtrDisabled;
    TVaControlRts rts_ = rtsDisabled;
    bool opening_ = false;
    bool closing_ = false;
    bool inRxChar_ = false;   // a handler of OnRxChar is running
    bool rxQueued_ = false;   // a delivery of OnRxChar waits in the event queue
    bool rxMissed_ = false;   // bytes arrived while the handler ran
    bool lostQueued_ = false; // the device went away; a close is queued
    bool deviceLost_ = false; // closed because the device went away
    bool readInRx_ = false;   // the running handler read from the port
};
