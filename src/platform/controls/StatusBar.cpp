#include "platform/controls/StatusBar.h"

#include "platform/controls/Label.h"

TStatusBar::TStatusBar(QWidget* parent) : QStatusBar(parent) {
    setSizeGripEnabled(false);
}

void TStatusBar::AddPanel(int width, const QString& text) {
    auto* panel = new TLabel(text, this);
    panel->SetTextFit(TTextFit::ElideMiddle);
    // A little smaller first: the design's face is narrower than the ones a
    // Linux desktop has, and a port name needs every letter it can keep.
    panel->SetShrinkBeforeEliding(0.8);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setFixedWidth(width);
    panel->setContentsMargins(3, 0, 3, 0);
    addWidget(panel);
    panels_.push_back(panel);
}

QString TStatusBar::PanelText(int index) const {
    if (index < 0 || index >= PanelCount())
        return QString();
    return panels_[size_t(index)]->text();
}

void TStatusBar::SetPanelText(int index, const QString& text) {
    if (index < 0 || index >= PanelCount())
        return;
    panels_[size_t(index)]->setText(text);
}

void TStatusBar::SetPanelText(int index, const QString& head, const QString& part,
                              const QString& tail) {
    if (index < 0 || index >= PanelCount())
        return;
    panels_[size_t(index)]->SetTextGivingWay(head, part, tail);
}
