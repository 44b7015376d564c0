#pragma once
// An edit with its own label beside or above it. The geometry set on the edit
// is the edit's; the label is a sibling in the same parent that follows the
// edit's place, visibility and enabled state. OnChange runs on every text
// change, from the user or from code, and not when the text set is the one it
// already holds.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <functional>

class TLabeledEdit : public QLineEdit {
    Q_OBJECT
public:
    enum TLabelPosition { lpAbove, lpLeft };
    explicit TLabeledEdit(QWidget* parent = nullptr);
    ~TLabeledEdit() override;

    QLabel* EditLabel() const { return label_; }
    void SetLabelText(const QString& text);
    TLabelPosition LabelPosition() const { return position_; }
    void SetLabelPosition(TLabelPosition pos);
    // Gap in pixels between the label and the edit.
    void SetLabelSpacing(int pixels);
    QString Text() const { return text(); }
    // A text set from code shows its start, as the design toolkit's edits do:
    // a position or a name longer than the edit keeps its sign and degrees
    // or its first letters in view, not its last digits.
    void SetText(const QString& text) {
        setText(text);
        setCursorPosition(0);
    }
    bool NumbersOnly() const { return numbersOnly_; }
    void SetNumbersOnly(bool on);
    // A field that shows a value keeps it whole: in its font where the text
    // fits, in a smaller size of the same face where it does not (down to
    // half the size; a text longer still shows its start).
    bool ShrinkToFit() const { return shrinkToFit_; }
    void SetShrinkToFit(bool on);
    // Pixels across the edit has for its text.
    int TextRoom() const;

    void setVisible(bool visible) override;

    std::function<void()> OnChange;

protected:
    void moveEvent(QMoveEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void changeEvent(QEvent*) override;

private:
    void PlaceLabel();
    void FitText();
    QPointer<QLabel> label_;
    TLabelPosition position_ = lpAbove;
    int spacing_ = 3;
    bool numbersOnly_ = false;
    bool shrinkToFit_ = false;
    bool fitting_ = false; // the font change under way is the fit's own
    QFont designFont_;
};
