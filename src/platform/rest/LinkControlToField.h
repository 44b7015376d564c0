#pragma once
// Binds an edit to one field of a bind source's table, both ways and with
// tracking: the edit shows the field of every record loaded, and each change
// of the edit's text goes into the current record at once.
#include <QObject>
#include <QString>

class QLineEdit;
class TBindSourceDB;

class TLinkControlToField : public QObject {
    Q_OBJECT
public:
    explicit TLinkControlToField(QObject* parent = nullptr);

    void Bind(TBindSourceDB* dataSource, const QString& fieldName, QLineEdit* control);

    QString FieldName() const { return fieldName_; }
    QLineEdit* Control() const { return control_; }

private:
    void ShowField();

    TBindSourceDB* dataSource_ = nullptr;
    QString fieldName_;
    QLineEdit* control_ = nullptr;
    bool showing_ = false; // the edit's change comes from the table: not echoed back
};
