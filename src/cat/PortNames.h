#pragma once
// The order in which a port list drops down.
#include <QStringList>

// Sorts port names as text, the way the operator reads a list: letter case
// ignored, compared in the user's locale, character by character, so COM10
// comes before COM2 and /dev/ttyUSB10 before /dev/ttyUSB2.
void SortPortNames(QStringList& names);
