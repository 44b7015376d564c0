#pragma once
// The source the display links read a table through.
#include <QObject>

class TFDMemTable;

class TBindSourceDB : public QObject {
public:
    explicit TBindSourceDB(QObject* parent = nullptr) : QObject(parent) {}
    TFDMemTable* DataSet = nullptr;
};
