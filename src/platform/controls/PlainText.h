#pragma once
// Text from outside the program (serial lines, service answers, the settings
// file, file names) is data. Widgets that could read it as markup show it as
// it stands: a tag is shown as its characters and nothing it names is loaded.
#include <QString>

// A tooltip showing `text` exactly, line breaks and runs of blanks included.
// Tooltips always guess between plain and rich text, so the text is escaped
// and marked as rich itself; an empty text gives no tooltip.
QString PlainTextToolTip(const QString& text);
