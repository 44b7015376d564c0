#pragma once
// Edge anchoring of child widgets, the way the window was designed: a control
// keeps its distance to each edge of its parent it is anchored to. Anchored to
// left and right it grows with the parent's width; to the bottom only, it moves
// with the bottom edge; to top and bottom, it grows with the height.
//
// Distances are taken from the design: each parent is registered with the size
// it has in the design, given as a reference widget with a known design size
// (the parent is the reference minus fixed chrome such as a tab row).
#include <QObject>
#include <QRect>
#include <QSize>
#include <vector>

class QWidget;

enum TAnchorKind { akLeft = 1, akTop = 2, akRight = 4, akBottom = 8 };

class TAnchors : public QObject {
public:
    explicit TAnchors(QObject* owner) : QObject(owner) {}

    // The parent's design size is reference's design size less whatever the
    // reference has around the parent now (tab row, status bar, frames).
    void AddParent(QWidget* parent, QWidget* reference, QSize referenceDesignSize);
    // Records the widget's current geometry as its design geometry.
    void Add(QWidget* widget, int anchors);

    // Where a widget with this design rectangle goes in a parent of `now` size.
    static QRect Place(const QRect& design, int anchors, QSize designParent, QSize now);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Parent {
        QWidget* widget;
        QWidget* reference;
        QSize referenceDesignSize;
    };
    struct Row {
        QWidget* widget;
        int anchors;
        QRect design;
    };
    void Apply(const Parent& parent);
    std::vector<Parent> parents_;
    std::vector<Row> rows_;
};
