#pragma once
// Shows the current record of a bind source's table in a grid: a header row
// with one column per member name and one record row. A column whose field
// the record lacks stays empty. Each time a record is loaded the link lays
// the grid out again: every column's width and alignment.
#include <QObject>
#include <QStringList>

class QTableWidget;
class TBindSourceDB;

class TLinkGridToDataSource : public QObject {
    Q_OBJECT
public:
    explicit TLinkGridToDataSource(QObject* parent = nullptr);

    // Binds the grid to the source's table with one column per member name,
    // headed by the name, and shows the current record.
    void Bind(TBindSourceDB* dataSource, QTableWidget* gridControl, const QStringList& members);

    TBindSourceDB* DataSource() const { return dataSource_; }
    QTableWidget* GridControl() const { return grid_; }
    QStringList Members() const { return members_; }

private:
    void FillRow();
    void FillCell(int column);
    void LayOut();

    TBindSourceDB* dataSource_ = nullptr;
    QTableWidget* grid_ = nullptr;
    QStringList members_;
};
