/*
 * Keeps one line edit and one table field in step. Table signals push the field's value into the
 * edit, and the edit's textChanged writes its text back through SetFieldValue. showing_ stops the
 * text set by ShowField from being written back into the table.
 */
#include "platform/rest/LinkControlToField.h"

#include <QLineEdit>

#include "platform/rest/BindSourceDB.h"
#include "platform/rest/FDMemTable.h"

TLinkControlToField::TLinkControlToField(QObject* parent) : QObject(parent) {}

void TLinkControlToField::Bind(TBindSourceDB* dataSource, const QString& fieldName,
                               QLineEdit* control) {
    dataSource_ = dataSource;
    fieldName_ = fieldName;
    control_ = control;
    // The source and its DataSet must be set before Bind; the connections and the first ShowField
    // use them at once.
    TFDMemTable* table = dataSource_->DataSet;
    connect(table, &TFDMemTable::RecordLoaded, this, &TLinkControlToField::ShowField);
    connect(table, &TFDMemTable::FieldEdited, this, [this](const QString& name) {
        if (name == fieldName_)
            ShowField();
    });
    connect(control_, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!showing_)
            dataSource_->DataSet->SetFieldValue(fieldName_, text);
    });
    ShowField();
}

void TLinkControlToField::ShowField() {
    const QString value = dataSource_->DataSet->FieldValue(fieldName_);
    // When typing comes back as FieldEdited, the text already matches, so setText and the cursor
    // reset are skipped and the user's cursor stays put.
    if (control_->text() == value)
        return;
    showing_ = true;
    control_->setText(value);
    control_->setCursorPosition(0); // the start of a long name, not its end
    showing_ = false;
}
