#pragma once
// Horizontal level bar (lime, yellow, red zones) with a peak marker that holds
// for PeakDelay ms and then falls back by PeakSpeed steps.
#include <QWidget>

class QTimer;

class TVrLevelBar : public QWidget {
    Q_OBJECT
public:
    explicit TVrLevelBar(QWidget* parent = nullptr);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    int Position() const { return position_; }
    void SetPosition(int v); // limited to MinValue..MaxValue
    int PeakPosition() const { return peak_; }
    int PeakDelay() const { return peakDelay_; }
    void SetPeakDelay(int ms);
    int PeakSpeed() const { return peakSpeed_; }
    void SetPeakSpeed(int steps);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int peak_ = 0;
    int peakDelay_ = 2000;
    int peakSpeed_ = 1;
    QTimer* peakTimer_ = nullptr;
};
