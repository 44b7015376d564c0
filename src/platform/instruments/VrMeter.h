#pragma once
// Needle meter. Position is kept as given, also beyond MinValue..MaxValue; the
// needle then rests against the stop while the value stays readable.
#include <QWidget>

class TVrMeter : public QWidget {
    Q_OBJECT
public:
    explicit TVrMeter(QWidget* parent = nullptr);
    int MinValue() const { return min_; }
    int MaxValue() const { return max_; }
    void SetMinValue(int v);
    void SetMaxValue(int v);
    int Position() const { return position_; }
    void SetPosition(int v);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
    QString caption_;
};
