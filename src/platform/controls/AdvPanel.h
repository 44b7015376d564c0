#pragma once
// Black instrument panel that carries the frequency read-outs.
#include <QFrame>

class TAdvPanel : public QFrame {
    Q_OBJECT
public:
    explicit TAdvPanel(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent*) override;
};
