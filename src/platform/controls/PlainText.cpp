#include "platform/controls/PlainText.h"

QString PlainTextToolTip(const QString& text) {
    if (text.isEmpty())
        return QString();
    // Escaped text alone would be shown as plain when it holds no "<" (and
    // "&amp;" would then show as such); the paragraph makes it rich always.
    // Its lines break where the text's do, as a plain tooltip's would.
    return QStringLiteral("<p style='white-space:pre'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}
