#pragma once
// Multi-line text with a line list: LinesAdd appends one line, Clear empties.
// Lines are the text lines the user sees, split at line breaks; an empty memo
// has none. Word wrap on, both scroll bars, no length limit.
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

private:
    // An empty line added to an empty memo leaves the document text empty;
    // this remembers that the memo holds that one line.
    bool holdsOneEmptyLine_ = false;
    bool adding_ = false;
};
