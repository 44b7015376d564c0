#pragma once
// The save dialog with the toolkit's defaults: no title, no filter, no default
// extension, no overwrite prompt. Tests install a chooser instead of the modal
// dialog so that no test ever waits for a person.
#include <QString>
#include <functional>
#include <optional>

class QWidget;

class TSaveDialog {
public:
    explicit TSaveDialog(QWidget* owner) : owner_(owner) {}
    // Shows the dialog; true with FileName set when the user chose a file.
    bool Execute();
    QString FileName;

    using Chooser = std::function<std::optional<QString>()>;
    // Replaces the modal dialog process-wide; an empty function restores it.
    static void SetChooser(Chooser chooser);

private:
    QWidget* owner_;
};
