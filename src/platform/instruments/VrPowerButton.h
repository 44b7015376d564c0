#pragma once
// On/off button with a lamp. A click (mouse or space) flips Active and then
// raises OnClick; setting Active from code only lights or darkens the lamp.
#include <QColor>
#include <QWidget>
#include <functional>

class TVrPowerButton : public QWidget {
    Q_OBJECT
public:
    explicit TVrPowerButton(QWidget* parent = nullptr);
    bool Active() const { return active_; }
    void SetActive(bool on);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetPaletteLow(const QColor& c);
    void SetPaletteHigh(const QColor& c);

    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void keyPressEvent(QKeyEvent*) override;

private:
    void Click();
    bool active_ = false;
    bool pressed_ = false;
    QString caption_;
    QColor low_ = Qt::black;
    QColor high_ = QColor(0, 255, 0);
};
