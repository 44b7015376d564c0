#pragma once
// Round gauge: dial with divisions, coloured border sections, needle and a
// value text. Value is clamped to Minimum..Maximum unless UnlimitedValue.
#include <QColor>
#include <QString>
#include <QWidget>
#include <vector>

// Delphi-style number format: "0" a digit always shown, "#" a digit shown when
// significant, "." the decimal point; "000.00" gives 1 as "001.00".
QString FormatFloat(const QString& format, double value);

struct TGaugeSection {
    double StartValue;
    double EndValue;
    QColor Color;
};

class TAdvSmoothGauge : public QWidget {
    Q_OBJECT
public:
    explicit TAdvSmoothGauge(QWidget* parent = nullptr);
    double MinimumValue() const { return min_; }
    double MaximumValue() const { return max_; }
    void SetMinimumValue(double v);
    void SetMaximumValue(double v);
    double Value() const { return value_; }
    void SetValue(double v);
    bool UnlimitedValue() const { return unlimited_; }
    void SetUnlimitedValue(bool on);
    // The needle stays on the dial; the value text shows the unlimited value.
    void SetUnlimitedDisplayValue(bool on);
    QString DialText() const { return dialText_; }
    void SetDialText(const QString& text);
    // Delphi-style format such as "000.00" or "00.0".
    void SetValueFormat(const QString& format);
    QString ValueText() const;
    void SetDivisions(int n);
    void SetSections(std::vector<TGaugeSection> sections);
    // The value read-out: its recessed window at the foot of the dial, and
    // the face its text is drawn in.
    QRectF ValueWindow() const;
    QFont ValueFont() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double min_ = 0;
    double max_ = 100;
    double value_ = 0;
    bool unlimited_ = false;
    bool unlimitedDisplay_ = false;
    QString dialText_;
    QString format_ = QStringLiteral("0");
    int divisions_ = 8;
    std::vector<TGaugeSection> sections_;
};
