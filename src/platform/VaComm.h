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

enum TVaBaudrate {
    brUser,
    br110,
    br300,
    br600,
    br1200,
    br2400,
    br4800,
    br9600,
    br14400,
    br19200,
    br38400,
    br56000,
    br57600,
    br115200,
    br128000,
    br256000
};
// The enumeration names in enumeration order; index = value.
extern const std::array<const char*, 16> VaBaudrateNames;
// Bits per second of a rate; 0 for brUser, which has no rate of its own.
int VaBaudrateBits(TVaBaudrate rate);

enum TVaDatabits { db5, db6, db7, db8 };
enum TVaParity { paNone, paOdd, paEven, paMark, paSpace };
enum TVaStopbits { sb1, sb15, sb2 };
enum TVaControlDtr { dtrDisabled, dtrEnabled };
enum TVaControlRts { rtsDisabled, rtsEnabled };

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
    void SetDeviceName(const QString& name); // throws EVaCommError while open
    TVaBaudrate Baudrate() const { return baudrate_; }
    void SetBaudrate(TVaBaudrate rate); // applied at once to an open port
    void SetDatabits(TVaDatabits bits);
    void SetParity(TVaParity parity);
    void SetStopbits(TVaStopbits bits);
    void SetControlDtr(TVaControlDtr dtr);
    void SetControlRts(TVaControlRts rts);

    // Discards what waits in both directions; nothing on a closed port.
    void PurgeReadWrite();
    // Opens with the settings above; throws EVaCommError on failure. Raises
    // OnOpen before returning; a failure inside OnOpen goes to the error box.
    void Open();
    // Nothing on a closed port. Otherwise runs a waiting OnRxChar first, closes,
    // raises OnClose, then waits 300 ms.
    void Close();
    bool Active() const;
    // All bytes received and not yet read; empty when there are none.
    std::string ReadText();
    // Hands the bytes to the device at once; throws EVaCommError when they
    // cannot be written within the 1000 ms write timeout.
    void WriteText(const std::string& text);

    // The machine's serial ports, appended to `names`.
    static void GetComPortNames(QStringList& names);

    std::function<void()> OnOpen;
    std::function<void()> OnClose;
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
};
