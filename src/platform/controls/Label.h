#pragma once
// The window's labels. Every label shows its text as plain text, whatever it
// holds: a port name, a GPS sentence or a message quoting either is data, and
// a label left to guess would render a tag in it and load what it names.
//
// A label of fixed size that shows data can also keep its value whole:
// - Shrink: drawn in its font where the text fits, in a smaller size of the
//   same face where it does not (down to half the size), elided at the end
//   below that;
// - ElideMiddle, ElideRight: drawn in its font, with "…" for what does not
//   fit, in the middle (a port name's start and its state stay in view) or at
//   the end (the start, which matters, stays); elided in the middle, a last
//   word that takes at most half the room stays whole. The whole text is
//   then the label's tooltip.
// text() always holds the whole text.
#include <QLabel>

enum class TTextFit { Clip, Shrink, ElideMiddle, ElideRight };

class TLabel : public QLabel {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent = nullptr) : TLabel(QString(), parent) {}
    explicit TLabel(const QString& text, QWidget* parent = nullptr);

    TTextFit TextFit() const { return fit_; }
    void SetTextFit(TTextFit fit);

    // What the label draws now: the font, the text (elided or whole) and the
    // rectangle it is aligned in.
    struct TDrawnText {
        QFont Font;
        QString Text;
        QRect Rect;
    };
    TDrawnText DrawnText() const;
    // The tooltip the label shows: the whole text, escaped, while the text
    // drawn is elided; otherwise none.
    QString ElidedToolTip() const;

protected:
    bool event(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    TTextFit fit_ = TTextFit::Clip;
};
