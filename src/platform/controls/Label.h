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
// A text set with SetTextGivingWay names the part that gives way instead:
// that part loses its start and everything around it stays whole.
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

    // An eliding label first draws a text too wide for it in a smaller size
    // of its face, down to `fraction` of its size (never below what stays
    // legible), and elides only below that. 1 (the default) never shrinks.
    void SetShrinkBeforeEliding(qreal fraction);

    // Shows head + part + tail. Where an eliding label is too narrow for it,
    // `part` is shortened from its start ("YAESU: …-if00-port0 Active"): the
    // end of a device name is what tells two ports of one adapter apart.
    // Holds until the text is set again.
    void SetTextGivingWay(const QString& head, const QString& part, const QString& tail);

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
    // The line elided to `room` pixels in `font`, by the fit or by the part
    // that gives way.
    QString Elided(const QFont& font, qreal room) const;

    TTextFit fit_ = TTextFit::Clip;
    qreal shrinkBeforeEliding_ = 1;
    // The text SetTextGivingWay set, and where its giving part lies in it.
    QString givingText_;
    qsizetype givingFrom_ = 0;
    qsizetype givingLength_ = 0;
};
