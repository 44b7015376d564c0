#pragma once
// An edit with its own label beside or above it. The geometry set on the edit
// is the edit's; the label follows it. OnChange runs on every text change,
// from the user or from code, and not when the text set is the one it holds.
#include <QLabel>
#include <QLineEdit>
#include <functional>

class TLabeledEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TLabelPosition { lpAbove, lpLeft };
    explicit TLabeledEdit(QWidget* parent = nullptr);

    QLabel* EditLabel() const { return label_; }
    void SetLabelText(const QString& text);
    void SetLabelPosition(TLabelPosition pos);
    QString Text() const { return text(); }
    void SetText(const QString& text) { setText(text); }
    void SetNumbersOnly(bool on);

    std::function<void()> OnChange;

protected:
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void hideEvent(QHideEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void PlaceLabel();
    QLabel* label_;
    TLabelPosition position_ = lpAbove;
};
