/*
 * Mirrors the table's current record in row 0 of a table widget, one column per member name. Bind
 * fixes the columns and headers and then fills and sizes them. Each loaded record refills every
 * cell and lays all columns out again. One edited field refreshes only its own cell and leaves the
 * widths as they were.
 */
#include "platform/rest/LinkGridToDataSource.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QTableWidget>

#include "platform/controls/PlainText.h"
#include "platform/rest/BindSourceDB.h"
#include "platform/rest/FDMemTable.h"

namespace {
// The narrowest a laid-out column gets, and the room beside its text.
constexpr int MinimumColumnWidth = 64;
constexpr int CellPadding = 12;
} // namespace

TLinkGridToDataSource::TLinkGridToDataSource(QObject* parent) : QObject(parent) {}

void TLinkGridToDataSource::Bind(TBindSourceDB* dataSource, QTableWidget* gridControl,
                                 const QStringList& members) {
    dataSource_ = dataSource;
    grid_ = gridControl;
    members_ = members;
    grid_->setColumnCount(int(members_.size()));
    grid_->setRowCount(1);
    grid_->setHorizontalHeaderLabels(members_);
    TFDMemTable* table = dataSource_->DataSet;
    connect(table, &TFDMemTable::RecordLoaded, this, [this] {
        FillRow();
        LayOut();
    });
    connect(table, &TFDMemTable::FieldEdited, this, [this](const QString& name) {
        // Only the first column with that name is refreshed; a field that is not among the members
        // is ignored.
        const qsizetype column = members_.indexOf(name);
        if (column >= 0)
            FillCell(int(column));
    });
    // Filling comes before laying out: LayOut reads the text of every item in row 0, and FillCell
    // is what creates those items.
    FillRow();
    LayOut();
}

void TLinkGridToDataSource::FillRow() {
    for (int column = 0; column < members_.size(); ++column)
        FillCell(column);
}

void TLinkGridToDataSource::FillCell(int column) {
    // A member that the record lacks reads as empty, so its cell is blank.
    const QString value = dataSource_->DataSet->FieldValue(members_.at(column));
    QTableWidgetItem* item = grid_->item(0, column);
    if (!item) {
        // Each column's item is made once and then reused on every fill; setItem hands it to the
        // grid.
        item = new QTableWidgetItem;
        // The grid shows the record; the edits are where it is changed.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        grid_->setItem(0, column, item);
    }
    item->setText(value);
    // The record is the service's answer: its tooltip shows it as text.
    item->setToolTip(PlainTextToolTip(value));
}

void TLinkGridToDataSource::LayOut() {
    const QFontMetrics cellMetrics(grid_->font());
    const QFontMetrics headerMetrics(grid_->horizontalHeader()->font());
    for (int column = 0; column < members_.size(); ++column) {
        // The wider of the header and the value decides the width, plus padding, but never below
        // the minimum. For example, a 30 px header with an 80 px value gives 92; a 20 px header
        // over an empty cell gives 32, which is raised to 64.
        const int text = std::max(headerMetrics.horizontalAdvance(members_.at(column)),
                                  cellMetrics.horizontalAdvance(grid_->item(0, column)->text()));
        grid_->setColumnWidth(column, std::max(MinimumColumnWidth, text + CellPadding));
        grid_->item(0, column)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
}
