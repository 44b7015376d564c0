/*
 * Moves and resizes registered child widgets whenever a registered parent is resized. AddParent
 * makes this object the parent's event filter, and Add records a child's geometry at that moment
 * as its design rectangle. On each resize, Apply works out the parent's design size and sets each
 * child's geometry through Place.
 */
#include "app/Anchors.h"

#include <QEvent>
#include <QWidget>

void TAnchors::AddParent(QWidget* parent, QWidget* reference, QSize referenceDesignSize) {
    parents_.push_back({parent, reference, referenceDesignSize});
    parent->installEventFilter(this);
}

void TAnchors::Add(QWidget* widget, int anchors) {
    rows_.push_back({widget, anchors, widget->geometry()});
}

QRect TAnchors::Place(const QRect& design, int anchors, QSize designParent, QSize now) {
    const int dw = now.width() - designParent.width();
    const int dh = now.height() - designParent.height();
    QRect r = design;
    // Anchors on both sides stretch the width by the growth dw, and a right anchor alone shifts
    // the control while keeping its width; with left alone or neither it stays put. Example:
    // design width 400, now 500, so dw is 100, and a right-anchored control at left 350 moves to
    // 450.
    if ((anchors & akLeft) && (anchors & akRight))
        r.setWidth(design.width() + dw);
    else if (anchors & akRight)
        r.moveLeft(design.left() + dw);
    if ((anchors & akTop) && (anchors & akBottom))
        r.setHeight(design.height() + dh);
    else if (anchors & akBottom)
        r.moveTop(design.top() + dh);
    return r;
}

bool TAnchors::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize) {
        for (const Parent& p : parents_)
            if (p.widget == watched)
                Apply(p);
    }
    // Returning false lets the parent handle its own resize as usual.
    return false;
}

void TAnchors::Apply(const Parent& parent) {
    const QSize now = parent.widget->size();
    // Example: reference designed at 600x400, now 700x450, parent now 680x420; the chrome is
    // 20x30, so the design parent is 580x370 and the children see a growth of 100x50.
    const QSize chrome = parent.reference->size() - now;
    const QSize designParent = parent.referenceDesignSize - chrome;
    for (const Row& row : rows_)
        if (row.widget->parentWidget() == parent.widget)
            row.widget->setGeometry(Place(row.design, row.anchors, designParent, now));
}
