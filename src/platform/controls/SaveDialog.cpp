#include "platform/controls/SaveDialog.h"

#include <QFileDialog>

namespace {
TSaveDialog::Chooser& InstalledChooser() {
    static TSaveDialog::Chooser chooser;
    return chooser;
}
} // namespace

void TSaveDialog::SetChooser(Chooser chooser) {
    InstalledChooser() = std::move(chooser);
}

bool TSaveDialog::Execute() {
    std::optional<QString> chosen;
    if (InstalledChooser()) {
        chosen = InstalledChooser()();
    } else {
        // The toolkit's own title, no filter, no default extension, and an
        // existing file is replaced without a question.
        const QString name = QFileDialog::getSaveFileName(
            owner_, QString(), FileName, QString(), nullptr, QFileDialog::DontConfirmOverwrite);
        if (!name.isEmpty())
            chosen = name;
    }
    if (!chosen)
        return false;
    FileName = *chosen;
    return true;
}
