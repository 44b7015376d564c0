#pragma once
// Rounded push button; with AutoToggle off (the only way the console uses it)
// a click raises OnClick and the button does not stay down.
#include <QAbstractButton>
#include <functional>

class TAdvSmoothToggleButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit TAdvSmoothToggleButton(QWidget* parent = nullptr);
    QString Caption() const { return text(); }
    void SetCaption(const QString& caption) { setText(caption); }

    std::function<void()> OnClick;

protected:
    void paintEvent(QPaintEvent*) override;
};
