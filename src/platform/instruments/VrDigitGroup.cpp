/*
 * Seven-segment numeric read-out. DisplayText turns the value into text with fixed decimals, and
 * paintEvent splits that text into cells and pads blank cells on the left up to Digits integer
 * places. It then draws every segment of every cell, lit in lime or dim, so unlit segments stay
 * faintly visible. Each setter clamps its input and schedules a repaint.
 */
#include "platform/instruments/VrDigitGroup.h"

#include <QPainter>
#include <QRegularExpression>
#include <cmath>
#include <vector>

#include "platform/instruments/InstrumentLook.h"

TVrDigitGroup::TVrDigitGroup(QWidget* parent) : QWidget(parent) {}

void TVrDigitGroup::SetDigits(int n) {
    // Kept at one or more, so the layout always has at least one cell to divide the width by.
    digits_ = std::max(1, n);
    update();
}

void TVrDigitGroup::SetDecimals(int n) {
    decimals_ = std::max(0, n);
    update();
}

void TVrDigitGroup::SetLeadingZero(bool on) {
    leadingZero_ = on;
    update();
}

void TVrDigitGroup::SetValue(double v) {
    if (v == value_)
        return;
    value_ = v;
    update();
}

QString TVrDigitGroup::DisplayText() const {
    QString text = QString::number(std::fabs(value_), 'f', decimals_);
    // Integer places are the characters before the point, or the whole text when decimals_ is 0.
    const int intDigits = int(text.indexOf('.') < 0 ? text.size() : text.indexOf('.'));
    // Example: 7.5 with 3 digits and 3 decimals formats as "7.500" and is padded to "007.500";
    // longer integer parts are never cut.
    if (leadingZero_ && intDigits < digits_)
        text.prepend(QString(digits_ - intDigits, QLatin1Char('0')));
    // The sign is judged on the rounded text: -0.0004 with 3 decimals shows "0.000", not "-0.000".
    const bool negative = value_ < 0 && text.contains(QRegularExpression("[1-9]"));
    return negative ? QLatin1Char('-') + text : text;
}

namespace {
// Segments a to g, bit 0 = a, in the usual order: top, top right, bottom
// right, bottom, bottom left, top left, middle.
unsigned SegmentsOf(QChar c) {
    // Indexed by digit value; bit s of an entry lights segment s in the order given above.
    static constexpr unsigned kDigits[10] = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                             0x6D, 0x7D, 0x07, 0x7F, 0x6F};
    if (c.isDigit())
        return kDigits[c.digitValue()];
    if (c == QLatin1Char('-'))
        return 0x40;
    return 0;
}

// One segment as a pointed bar from `from` to `to`, `t` thick.
QPolygonF Segment(QPointF from, QPointF to, double t) {
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    const QPointF u = d / len;
    const QPointF n(-u.y(), u.x());
    // Each end is pulled in by 0.18 t, which leaves a dark gap where segments meet; t = 5 gives
    // 0.9 px.
    const double gap = t * 0.18;
    const QPointF a = from + u * gap, b = to - u * gap;
    return QPolygonF({a, a + u * (t / 2) + n * (t / 2), b - u * (t / 2) + n * (t / 2), b,
                      b - u * (t / 2) - n * (t / 2), a + u * (t / 2) - n * (t / 2)});
}

struct TCell {
    QChar Glyph = QLatin1Char(' ');
    bool Point = false;
};
} // namespace

void TVrDigitGroup::paintEvent(QPaintEvent*) {
    using namespace InstrumentLook;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), Panel);

    // Cells from the text; blank cells make up the integer digits not shown.
    std::vector<TCell> cells;
    for (QChar c : DisplayText()) {
        // A point joins the cell before it instead of taking a cell of its own, so "7.500" gives
        // four cells with the point on the 7.
        if (c == QLatin1Char('.') && !cells.empty())
            cells.back().Point = true;
        else
            cells.push_back({c, false});
    }
    // Example: with leading zeros off, 3 digits and 3 decimals, those four cells hold 1 integer
    // cell, so two blanks are put in front.
    const int intCells = int(cells.size()) - decimals_;
    for (int i = intCells; i < digits_; ++i)
        cells.insert(cells.begin(), TCell{});

    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(QPen(QColor(56, 60, 58), 1));
    p.setBrush(Panel);
    p.drawRoundedRect(outer, 2, 2);
    const double margin = std::max(2.0, height() * 0.12);
    const QRectF area = outer.adjusted(margin, margin, -margin, -margin);
    const int n = int(cells.size());
    // Pitch is an even share of the width, but no more than 0.7 of the height: six cells in a
    // 100x30 area get 16.7 px, with digits 12.3 px wide and 2.3 px thick.
    const double pitch = std::min(area.width() / n, area.height() * 0.7);
    const double cw = pitch * 0.74;
    const double t = std::max(1.2, std::min(cw * 0.19, area.height() * 0.1));
    const double skew = 0.07;
    // Right-aligned like a rig's read-out, centred when there is room to spare.
    double x = area.left() + (area.width() - pitch * n) / 2;
    for (const TCell& cell : cells) {
        const unsigned lit = SegmentsOf(cell.Glyph);
        // Segment centre lines of the digit, before the slant.
        const double l = x + (pitch - cw) / 2 + t / 2, r = l + cw - t;
        const double top = area.top() + t / 2, mid = area.center().y(),
                     bottom = area.bottom() - t / 2;
        // Points above the middle move right and points below it move left, by 7% of their
        // distance from it; 10 px above moves 0.7 px.
        auto slant = [&](QPointF q) { return QPointF(q.x() + (mid - q.y()) * skew, q.y()); };
        const std::pair<QPointF, QPointF> ends[7] = {
            {{l, top}, {r, top}},       {{r, top}, {r, mid}},    {{r, mid}, {r, bottom}},
            {{l, bottom}, {r, bottom}}, {{l, mid}, {l, bottom}}, {{l, top}, {l, mid}},
            {{l, mid}, {r, mid}}};
        p.setPen(Qt::NoPen);
        for (int s = 0; s < 7; ++s) {
            p.setBrush((lit >> s) & 1 ? Lime : LimeDim);
            p.drawPolygon(Segment(slant(ends[s].first), slant(ends[s].second), t));
        }
        if (decimals_ > 0) {
            // Every cell has its point, lit only where the decimals begin.
            p.setBrush(cell.Point ? Lime : LimeDim);
            // The point sits midway between the digit's right edge and the end of its cell, on the
            // bottom line.
            const QPointF dp(x + pitch - (pitch - cw) / 4, bottom);
            p.drawEllipse(dp, t * 0.55, t * 0.55);
        }
        x += pitch;
    }
}
