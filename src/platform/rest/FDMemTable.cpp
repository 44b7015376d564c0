/*
 * Holds one record as an ordered list of name/value pairs and signals each change: replacing the
 * whole record emits RecordLoaded, and a single edit emits FieldEdited with the field's name.
 */
#include "platform/rest/FDMemTable.h"

TFDMemTable::TFDMemTable(QObject* parent) : QObject(parent) {}

void TFDMemTable::SetFieldDefs(const QStringList& names) {
    // Defining the fields also emits RecordLoaded, so bound views refill with every value empty.
    fields_.clear();
    for (const QString& name : names)
        fields_.emplace_back(name, QString());
    emit RecordLoaded();
}

QStringList TFDMemTable::FieldNames() const {
    QStringList names;
    for (const auto& field : fields_)
        names << field.first;
    return names;
}

bool TFDMemTable::HasField(const QString& name) const {
    for (const auto& field : fields_)
        if (field.first == name)
            return true;
    return false;
}

void TFDMemTable::LoadRecord(const std::vector<std::pair<QString, QString>>& fields) {
    fields_ = fields;
    emit RecordLoaded();
}

QString TFDMemTable::FieldValue(const QString& name) const {
    // With a name given twice in a loaded record, only its first entry is found here and edited
    // below.
    for (const auto& field : fields_)
        if (field.first == name)
            return field.second;
    return {};
}

void TFDMemTable::SetFieldValue(const QString& name, const QString& value) {
    for (auto& field : fields_) {
        if (field.first == name) {
            // Writing the value a field already has emits nothing, so listeners refresh only on a
            // real change.
            if (field.second == value)
                return;
            field.second = value;
            emit FieldEdited(name);
            return;
        }
    }
    // A name the record lacks is appended at the end, after the loaded fields.
    fields_.emplace_back(name, value);
    emit FieldEdited(name);
}
