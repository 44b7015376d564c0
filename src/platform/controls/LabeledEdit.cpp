#include "platform/controls/LabeledEdit.h"

#include <QEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionFrame>

#include "platform/controls/FittedText.h"
#include "platform/controls/Label.h"

namespace {
// What QLineEdit keeps free beside its text, inside the style's contents
// rectangle, and the text cursor's column at the end.
constexpr int kLineEditTextMargin = 2;
constexpr int kCursorWidth = 1;
} // namespace

TLabeledEdit::TLabeledEdit(QWidget* parent) : QLineEdit(parent), label_(new TLabel(parent)) {
    label_->setBuddy(this);
    // QLineEdit reports a change only when the text really changes, from the
    // keyboard or from setText, which is exactly when OnChange must run.
    connect(this, &QLineEdit::textChanged, this, [this] {
        FitText();
        if (OnChange)
            OnChange();
    });
    PlaceLabel();
}

TLabeledEdit::~TLabeledEdit() {
    // The label belongs to the parent; it goes with its edit.
    delete label_.data();
}

void TLabeledEdit::SetLabelText(const QString& text) {
    label_->setText(text);
    label_->adjustSize();
    PlaceLabel();
}

void TLabeledEdit::SetLabelPosition(TLabelPosition pos) {
    position_ = pos;
    PlaceLabel();
}

void TLabeledEdit::SetLabelSpacing(int pixels) {
    spacing_ = pixels;
    PlaceLabel();
}

void TLabeledEdit::SetNumbersOnly(bool on) {
    numbersOnly_ = on;
    if (on)
        setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), this));
    else
        setValidator(nullptr);
}

void TLabeledEdit::SetShrinkToFit(bool on) {
    if (on && !shrinkToFit_)
        designFont_ = font();
    shrinkToFit_ = on;
    if (!on) {
        fitting_ = true;
        setFont(designFont_);
        fitting_ = false;
    }
    FitText();
}

int TLabeledEdit::TextRoom() const {
    QStyleOptionFrame panel;
    initStyleOption(&panel);
    const QRect contents = style()
                               ->subElementRect(QStyle::SE_LineEditContents, &panel, this)
                               .marginsRemoved(textMargins());
    return contents.width() - 2 * kLineEditTextMargin - kCursorWidth;
}

void TLabeledEdit::FitText() {
    if (!shrinkToFit_)
        return;
    const QFont fitted =
        FittedFont(designFont_, text(), TextRoom(), this, SmallestFittedPixels(designFont_));
    if (fitted == font())
        return;
    fitting_ = true;
    setFont(fitted);
    fitting_ = false;
}

void TLabeledEdit::setVisible(bool visible) {
    QLineEdit::setVisible(visible);
    // Without a parent the label would become a window of its own.
    if (label_ && label_->parentWidget())
        label_->setVisible(visible);
}

void TLabeledEdit::moveEvent(QMoveEvent* e) {
    QLineEdit::moveEvent(e);
    PlaceLabel();
}

void TLabeledEdit::resizeEvent(QResizeEvent* e) {
    QLineEdit::resizeEvent(e);
    PlaceLabel();
    FitText();
}

void TLabeledEdit::changeEvent(QEvent* e) {
    QLineEdit::changeEvent(e);
    if (!label_)
        return;
    switch (e->type()) {
    case QEvent::ParentChange:
        label_->setParent(parentWidget());
        label_->setVisible(!isHidden());
        PlaceLabel();
        break;
    case QEvent::EnabledChange:
        label_->setEnabled(isEnabled());
        break;
    case QEvent::FontChange:
        // A font set from outside (the design's) is the size to fit from.
        if (shrinkToFit_ && !fitting_) {
            designFont_ = font();
            FitText();
        }
        label_->adjustSize();
        PlaceLabel();
        break;
    default:
        break;
    }
}

void TLabeledEdit::PlaceLabel() {
    if (!label_)
        return;
    const QSize hint = label_->sizeHint();
    const QRect g = geometry();
    if (position_ == lpAbove)
        label_->setGeometry(g.left(), g.top() - spacing_ - hint.height(), hint.width(),
                            hint.height());
    else
        label_->setGeometry(g.left() - spacing_ - hint.width(),
                            g.top() + (g.height() - hint.height()) / 2, hint.width(),
                            hint.height());
}
