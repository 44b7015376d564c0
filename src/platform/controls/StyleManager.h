#pragma once
// Visual styles: "Windows" (the plain system look) and the named styles, each
// a palette and font choice applied to the font and the client area.
#include <QStringList>
#include <stdexcept>

class EStyleNotFound : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TStyleManager {
public:
    // "Windows" first, then the linked styles.
    static QStringList StyleNames();
    static QString ActiveStyleName();
    // Applies a style; throws EStyleNotFound "Style '%s' not found".
    static void SetStyle(const QString& name);
    // Applies a style; on an unknown name shows the error dialog when asked to
    // and returns false, keeping the current look.
    static bool TrySetStyle(const QString& name, bool showErrorDialog = true);
};
