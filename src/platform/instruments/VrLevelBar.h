#pragma once
// Horizontal LED level bar (lime, yellow, red zones) with a peak marker that
// holds for PeakDelay ms and then falls back toward the bar by PeakSpeed steps
// every 10 ms.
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
    bool PeakVisible() const { return peakVisible_; }
    void SetPeakVisible(bool on);
    // Zones in percent of the scale: lime up to Percent1, then Percent2 of
    // yellow, red for the rest. Percent2 0 goes straight from lime to red.
    int Percent1() const { return percent1_; }
    void SetPercent1(int percent);
    int Percent2() const { return percent2_; }
    void SetPercent2(int percent);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    int peak_ = 0;
    int peakDelay_ = 2000;
    int peakSpeed_ = 1;
    bool peakVisible_ = true;
    int percent1_ = 60;
    int percent2_ = 25;
    QTimer* peakTimer_ = nullptr;
};
