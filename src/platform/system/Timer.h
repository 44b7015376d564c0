#pragma once
// A timer with the rules the handlers rely on: setting Enabled or Interval to
// the value it already has does nothing; a real change restarts the period;
// ticks never queue up (one overdue tick is delivered once the thread is free).
#include <QObject>
#include <functional>

class QTimer;

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);
    ~TTimer() override;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    int Interval() const { return interval_; }
    void SetInterval(int milliseconds);

    std::function<void()> OnTimer;

private:
    void Restart();
    QTimer* timer_;
    bool enabled_ = true;
    int interval_ = 1000;
};
