#include "app/ComboBox.h"

#include <QLineEdit>
#include <QSignalBlocker>

TComboBox::TComboBox(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this](int) { RaiseChange(); });
}

void TComboBox::SetEditable(bool editable) {
    setEditable(editable);
    if (!editable)
        return;
    // Entries are chosen from the list or typed; Enter must not add the typed
    // text as an entry (the port and baud lists are filled by their owners).
    setInsertPolicy(QComboBox::NoInsert);
    // An inline completer would rewrite the text the user is typing and select
    // entries behind the handler's back.
    setCompleter(nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TComboBox::TextEdited);
}

void TComboBox::TextEdited(const QString& text) {
    int match = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (match != currentIndex()) {
        // Changing the index rewrites the edit text; put back what was typed.
        const int cursor = lineEdit()->cursorPosition();
        {
            QSignalBlocker block(this);
            setCurrentIndex(match);
            setEditText(text);
        }
        lineEdit()->setCursorPosition(cursor);
    }
    RaiseChange();
}

void TComboBox::RaiseChange() {
    if (OnChange)
        OnChange();
}

void TComboBox::showPopup() {
    if (OnDropDown)
        OnDropDown();
    QComboBox::showPopup();
}
