#include "platform/PlainText.h"

QString PlainTextToolTip(const QString& text) {
    if (text.isEmpty())
        return QString();
    // Escaped text alone would be shown as plain when it holds no "<" (and
    // "&amp;" would then show as such); the paragraph makes it rich always.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}
