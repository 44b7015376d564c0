/*
 * Case-blind locale collation; the stable sort leaves names that compare equal in their given
 * order.
 */
#include "cat/PortNames.h"

#include <QCollator>
#include <algorithm>

void SortPortNames(QStringList& names) {
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::stable_sort(names.begin(), names.end(), collator);
}
