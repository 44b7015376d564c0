#pragma once
// Combo box with the change semantics the handlers were written for: OnChange
// runs when the user picks an entry or edits the text, never when code sets the
// text or the index; OnDropDown runs before the list opens, so the handler can
// refill it. Typing into an editable box selects the entry whose text matches
// exactly, and no entry (index -1) otherwise.
#include <QComboBox>
#include <functional>

class TComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TComboBox(QWidget* parent = nullptr);
    void SetEditable(bool editable);

    std::function<void()> OnChange;
    std::function<void()> OnDropDown;

    void showPopup() override;

private:
    void TextEdited(const QString& text);
    void RaiseChange();
};
