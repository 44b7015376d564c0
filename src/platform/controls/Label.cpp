/*
 * Plain-text label that fits its text to the contents width. Clip paints as QLabel does, and
 * Shrink lowers the font down to half the design size. The other modes may first shrink by
 * shrinkBeforeEliding_, then elide (middle or right, each line apart), or shorten only the part
 * named by SetTextGivingWay. DrawnText computes font, text and rectangle for both painting and the
 * tooltip, which shows the full text whenever what is drawn differs.
 */
#include "platform/controls/Label.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>
#include <cmath>

#include "platform/controls/FittedText.h"
#include "platform/controls/PlainText.h"

TLabel::TLabel(const QString& text, QWidget* parent) : QLabel(parent) {
    // Plain format is set before the text so the text is never parsed as markup.
    setTextFormat(Qt::PlainText);
    setText(text);
}

void TLabel::SetTextFit(TTextFit fit) {
    fit_ = fit;
    update();
}

void TLabel::SetShrinkBeforeEliding(qreal fraction) {
    shrinkBeforeEliding_ = fraction;
    update();
}

// Only the part's offset and length are kept; a later setText with other text turns this off,
// since Elided checks that the whole text still matches.
void TLabel::SetTextGivingWay(const QString& head, const QString& part, const QString& tail) {
    givingText_ = head + part + tail;
    givingFrom_ = head.size();
    givingLength_ = part.size();
    setText(givingText_);
}

namespace {
// A line elided in the middle keeps its last word whole where that word takes
// at most half the room: a port's state ("Active"), a sync's "FAILED".
QString ElidedInTheMiddle(const QString& line, const QFontMetricsF& metrics, qreal room) {
    const qsizetype space = line.lastIndexOf(QLatin1Char(' '));
    // Example: in "COM3 Active" the tail " Active" is kept whole when it takes at most half the
    // room; a space at the very start does not count.
    if (space > 0) {
        const QString tail = line.mid(space);
        const qreal tailWidth = metrics.horizontalAdvance(tail);
        if (tailWidth <= room / 2)
            return metrics.elidedText(line.left(space), Qt::ElideRight, room - tailWidth) + tail;
    }
    return metrics.elidedText(line, Qt::ElideMiddle, room);
}

QString ElidedLines(const QString& text, const QFont& font, const QPaintDevice* device,
                    Qt::TextElideMode mode, qreal room) {
    const QFontMetricsF metrics(font, device);
    QStringList lines = text.split(QLatin1Char('\n'));
    for (QString& line : lines) {
        if (metrics.horizontalAdvance(line) <= room)
            continue;
        line = mode == Qt::ElideMiddle ? ElidedInTheMiddle(line, metrics, room)
                                       : metrics.elidedText(line, mode, room);
    }
    return lines.join(QLatin1Char('\n'));
}
} // namespace

QString TLabel::Elided(const QFont& font, qreal room) const {
    const QString& whole = text();
    // The part that gives way, while the text is still the one that named it
    // and what stays around it leaves room for an ellipsis at least.
    if (!givingText_.isEmpty() && whole == givingText_ && !whole.contains(QLatin1Char('\n'))) {
        const QFontMetricsF metrics(font, this);
        const QString head = whole.left(givingFrom_);
        const QString tail = whole.mid(givingFrom_ + givingLength_);
        const qreal partRoom =
            room - metrics.horizontalAdvance(head) - metrics.horizontalAdvance(tail);
        // When there is too little room for even an ellipsis, the whole line is elided instead.
        if (partRoom >= metrics.horizontalAdvance(QChar(0x2026))) {
            const QString shortened =
                head +
                metrics.elidedText(whole.mid(givingFrom_, givingLength_), Qt::ElideLeft, partRoom) +
                tail;
            // Advances of the pieces and of the whole line may differ by the
            // kerning where they meet.
            if (metrics.horizontalAdvance(shortened) <= room)
                return shortened;
        }
    }
    return ElidedLines(whole, font, this,
                       fit_ == TTextFit::ElideMiddle ? Qt::ElideMiddle : Qt::ElideRight, room);
}

TLabel::TDrawnText TLabel::DrawnText() const {
    TDrawnText drawn{font(), text(), contentsRect()};
    if (fit_ == TTextFit::Clip)
        return drawn;
    const qreal room = drawn.Rect.width();
    // Shrink can still elide when even its smallest size does not fit.
    if (fit_ == TTextFit::Shrink)
        drawn.Font =
            FittedFont(drawn.Font, drawn.Text, room, this, SmallestFittedPixels(drawn.Font));
    else if (shrinkBeforeEliding_ < 1)
        drawn.Font = FittedFont(drawn.Font, drawn.Text, room, this,
                                ShrunkPixels(drawn.Font, shrinkBeforeEliding_));
    TTextExtent extent = MeasureText(drawn.Font, drawn.Text, this);
    if (extent.Width > room) {
        // The room excludes the overhangs because the rectangle is narrowed by them below.
        drawn.Text = Elided(drawn.Font, room - extent.Overhang - extent.Overrun);
        extent = MeasureText(drawn.Font, drawn.Text, this);
    }
    // Ink that stands out of the advance (an italic's slant) stays inside.
    drawn.Rect.adjust(int(std::ceil(extent.Overhang)), 0, -int(std::ceil(extent.Overrun)), 0);
    return drawn;
}

QString TLabel::ElidedToolTip() const {
    // A shrunk but complete text counts as unchanged, so it gets no tooltip.
    if (fit_ == TTextFit::Clip || DrawnText().Text == text())
        return QString();
    return PlainTextToolTip(text());
}

bool TLabel::event(QEvent* e) {
    // An explicitly set tooltip wins. Returning true stops QLabel from showing its own, and
    // hideText removes a stale tip when nothing is cut.
    if (e->type() == QEvent::ToolTip && fit_ != TTextFit::Clip && toolTip().isEmpty()) {
        const QString tip = ElidedToolTip();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), tip, this);
        return true;
    }
    return QLabel::event(e);
}

void TLabel::paintEvent(QPaintEvent* e) {
    // Pixmap labels keep QLabel's own drawing.
    if (fit_ == TTextFit::Clip || !pixmap().isNull()) {
        QLabel::paintEvent(e);
        return;
    }
    QPainter painter(this);
    drawFrame(&painter);
    const TDrawnText drawn = DrawnText();
    painter.setFont(drawn.Font);
    // visualAlignment mirrors left and right in right-to-left layouts, and isEnabled selects the
    // disabled text colour.
    style()->drawItemText(&painter, drawn.Rect,
                          int(QStyle::visualAlignment(layoutDirection(), alignment())), palette(),
                          isEnabled(), drawn.Text, foregroundRole());
}
