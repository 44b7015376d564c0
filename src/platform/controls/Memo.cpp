/*
 * Keeps a line list on top of a plain-text editor: LinesAdd appends one line, and Lines and
 * LineCount read them back. holdsOneEmptyLine_ covers the one case the document cannot show, an
 * empty memo holding a single empty line. The textChanged handler clears that flag on any change
 * not made by LinesAdd, including Clear().
 */
#include "platform/controls/Memo.h"

#include <QScrollBar>
#include <QTextCursor>

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setMaximumBlockCount(0);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!adding_)
            holdsOneEmptyLine_ = false;
    });
}

void TMemo::LinesAdd(const QString& line) {
    const bool wasEmpty = document()->isEmpty() && !holdsOneEmptyLine_;
    adding_ = true;
    if (document()->isEmpty() && holdsOneEmptyLine_) {
        // The held empty line is the document's only block; the new line
        // becomes a second block after it.
        QTextCursor cursor(document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertBlock();
        cursor.insertText(line);
    } else {
        appendPlainText(line);
    }
    adding_ = false;
    // The flag is set only by an empty first line. A later add makes the text non-empty: adding ""
    // then "" gives the text "\n" in two blocks, so LineCount is 2 and the flag goes back to
    // false.
    holdsOneEmptyLine_ = wasEmpty && line.isEmpty();
}

QStringList TMemo::Lines() const {
    const QString text = toPlainText();
    if (text.isEmpty())
        return holdsOneEmptyLine_ ? QStringList{QString()} : QStringList{};
    return text.split(QLatin1Char('\n'));
}

int TMemo::LineCount() const {
    if (document()->isEmpty())
        return holdsOneEmptyLine_ ? 1 : 0;
    return document()->blockCount();
}
