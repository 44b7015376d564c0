// The call-sign lookup of the "Log Info" tab: the REST chain that fetches a
// station's HamDB record, the table it lands in, and the grid and edits that
// show it.
#include <QHeaderView>
#include <QTableWidget>

#include "app/TForm1.h"
#include "lookup/HamDbAnswer.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/rest/BindSourceDB.h"
#include "platform/rest/FDMemTable.h"
#include "platform/rest/LinkControlToField.h"
#include "platform/rest/LinkGridToDataSource.h"
#include "platform/rest/RESTClient.h"
#include "platform/rest/RESTRequest.h"
#include "platform/rest/RESTResponse.h"
#include "platform/rest/RESTResponseDataSetAdapter.h"

namespace {

// Creates a C owned by `owner` and names it after the form member the caller stores it in, as
// every part of the chain below is created.
template <class C> C* Component(QObject* owner, const char* name) {
    auto* component = new C(owner);
    component->setObjectName(QString::fromLatin1(name));
    return component;
}

} // namespace

// Wires the chain in order: client, response, request, memory table, adapter, bind source, then
// grid and edits. Each piece is handed pointers to pieces made before it. Button3Click uses
// RESTClient1 and RESTRequest1, so this must run first.
void TForm1::BuildLookupChain() {
    RESTClient1 = Component<TRESTClient>(this, "RESTClient1");
    // JSON is preferred; plain text and HTML are accepted at lower q-weights.
    RESTClient1->Accept = QStringLiteral("application/json, text/plain; q=0.9, text/html;q=0.8,");
    RESTClient1->AcceptCharset = QStringLiteral("utf-8, *;q=0.8");
    // A server error 500 raises instead of filling the table; Button3Click does not catch it.
    RESTClient1->RaiseExceptionOn500 = true;

    RESTResponse1 = Component<TRESTResponse>(this, "RESTResponse1");
    // The response's root is "hamdb.callsign", so only the station's record object reaches the
    // adapter.
    RESTResponse1->RootElement = QString::fromLatin1(HamDbRecordPath);

    RESTRequest1 = Component<TRESTRequest>(this, "RESTRequest1");
    RESTRequest1->Client = RESTClient1;
    RESTRequest1->Response = RESTResponse1;
    RESTRequest1->ConnectTimeout = 30000;
    RESTRequest1->ReadTimeout = 30000;

    // The table's field definitions are the sixteen LookupColumns names in their order. The same
    // list goes to the grid binding, so table column i and grid column i are the same field. That
    // is what lets SetLogInfoGridColWidths index widths by column number.
    QStringList fields;
    for (const LookupColumn& column : LookupColumns)
        fields << QString::fromLatin1(column.field);
    FDMemTable1 = Component<TFDMemTable>(this, "FDMemTable1");
    FDMemTable1->SetFieldDefs(fields);

    RESTResponseDataSetAdapter1 =
        Component<TRESTResponseDataSetAdapter>(this, "RESTResponseDataSetAdapter1");
    RESTResponseDataSetAdapter1->Bind(RESTResponse1, FDMemTable1);

    BindSourceDB1 = Component<TBindSourceDB>(this, "BindSourceDB1");
    BindSourceDB1->DataSet = FDMemTable1;

    // The record row may be selected in ranges and copied; it is changed
    // through the edits only.
    StringGrid1->setSelectionMode(QAbstractItemView::ContiguousSelection);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectItems);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LinkGridToDataSourceBindSourceDB1 =
        Component<TLinkGridToDataSource>(this, "LinkGridToDataSourceBindSourceDB1");
    LinkGridToDataSourceBindSourceDB1->Bind(BindSourceDB1, StringGrid1, fields);

    // Five edits, each bound by name to one field. "grid", "fname", "name", "addr2" and "state"
    // are all among LookupColumns' fields.
    const std::pair<const char*, TLabeledEdit*> links[] = {{"grid", GridEdit},
                                                           {"fname", FirstNameEdit},
                                                           {"name", LastNameEdit},
                                                           {"addr2", CityEdit},
                                                           {"state", StateEdit}};
    // The form members to fill, in the same order as `links`; the loop's count of 5 matches both
    // arrays.
    TLinkControlToField** linkFields[] = {&LinkControlToField1, &LinkControlToField2,
                                          &LinkControlToField3, &LinkControlToField4,
                                          &LinkControlToField5};
    for (int i = 0; i < 5; ++i) {
        // Names run LinkControlToField1 to LinkControlToField5, the same as the member each one is
        // stored in.
        const QString name = QStringLiteral("LinkControlToField%1").arg(i + 1);
        auto* link = Component<TLinkControlToField>(this, name.toLatin1().constData());
        link->Bind(BindSourceDB1, QString::fromLatin1(links[i].first), links[i].second);
        *linkFields[i] = link;
    }
}

void TForm1::Button3Click() {
    // TrimCallSign strips blanks and control characters at both ends. HamDbAddress percent-encodes
    // the call sign and throws LookupAddressError for "." or "..", before any request is sent.
    const QString callSign = TrimCallSign(DxCallEdit->Text());
    RESTClient1->BaseURL = HamDbAddress(HamDbBase(), callSign);
    // Blocks the window until the answer is in the table (or raises).
    RESTRequest1->Execute();
    // Widths are set again after each completed lookup; this line is not reached when Execute
    // raises.
    SetLogInfoGridColWidths();
}

// With 16 columns the loop sets widths for columns 0 to 14. Column 15 ("country", width -1) keeps
// the width the grid binding gave it.
void TForm1::SetLogInfoGridColWidths() {
    // The last column keeps what the grid binding gave it.
    for (int column = 0; column + 1 < int(LookupColumns.size()); ++column)
        StringGrid1->setColumnWidth(column, LookupColumns[column].width);
}
