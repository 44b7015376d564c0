#pragma once
// An in-memory table of one record of text fields, as the lookup display
// needs it: the fields are defined anew with every record loaded, and the
// bindings find values by field name. Every change is announced, so the grid
// and the edits follow it.
#include <QObject>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

class TFDMemTable : public QObject {
    Q_OBJECT
public:
    explicit TFDMemTable(QObject* parent = nullptr);

    // The table's shape before the first record: names only, all text, no
    // record values. Sizes are not kept: nothing is ever cut to them.
    void SetFieldDefs(const QStringList& names);
    QStringList FieldNames() const;
    bool HasField(const QString& name) const;

    // Defines the fields again from the record's names and loads its values.
    void LoadRecord(const std::vector<std::pair<QString, QString>>& fields);
    // The current record's value of a field; empty when there is no such field.
    QString FieldValue(const QString& name) const;
    // Edits the current record; a field the record lacks is added.
    void SetFieldValue(const QString& name, const QString& value);

signals:
    // The whole record was replaced (LoadRecord) ...
    void RecordLoaded();
    // ... or one field's value was edited.
    void FieldEdited(const QString& name);

private:
    std::vector<std::pair<QString, QString>> fields_;
};
