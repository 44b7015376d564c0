#pragma once
// Seven-segment style numeric read-out with a set number of digits and decimals.
#include <QWidget>

class TVrDigitGroup : public QWidget {
    Q_OBJECT
public:
    explicit TVrDigitGroup(QWidget* parent = nullptr);
    int Digits() const { return digits_; }
    void SetDigits(int n);
    int Decimals() const { return decimals_; }
    void SetDecimals(int n);
    bool LeadingZero() const { return leadingZero_; }
    void SetLeadingZero(bool on);
    double Value() const { return value_; }
    void SetValue(double v);
    // The text the read-out shows for its value.
    QString DisplayText() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    int digits_ = 3;
    int decimals_ = 3;
    bool leadingZero_ = true;
    double value_ = 0;
};
