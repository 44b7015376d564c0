#pragma once
// Status bar with fixed-width text panels addressed by index. A text longer
// than its panel is drawn elided in the middle, so that its start and its end
// (a port's state, say) stay in view, or shortened in the part its setter
// names (a port name, from its start); the whole text is the panel's tooltip.
#include <QStatusBar>
#include <vector>

class TLabel;

class TStatusBar : public QStatusBar {
    Q_OBJECT
public:
    explicit TStatusBar(QWidget* parent = nullptr);
    void AddPanel(int width, const QString& text);
    int PanelCount() const { return int(panels_.size()); }
    QString PanelText(int index) const;
    void SetPanelText(int index, const QString& text);
    // head + part + tail, where only `part` gives way, losing its start.
    void SetPanelText(int index, const QString& head, const QString& part, const QString& tail);

private:
    std::vector<TLabel*> panels_;
};
