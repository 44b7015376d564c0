#pragma once
// Multi-line text with a line list: Lines.Add appends one line, Clear empties.
#include <QPlainTextEdit>
#include <QStringList>

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent = nullptr);
    void LinesAdd(const QString& line);
    QStringList Lines() const;
    int LineCount() const;
    void Clear() { clear(); }
};
