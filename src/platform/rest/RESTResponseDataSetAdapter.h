#pragma once
// Loads each answer of a response into a table: the object at the response's
// RootElement defines the table's fields anew from its members and becomes the
// record. The body is read by the charset its Content-Type names (UTF-8 when
// it names none). An answer that is not JSON, or has no object at that path, raises
// LookupJsonError and leaves the table as it was.
#include <QObject>

class TFDMemTable;
class TRESTResponse;

class TRESTResponseDataSetAdapter : public QObject {
    Q_OBJECT
public:
    explicit TRESTResponseDataSetAdapter(QObject* parent = nullptr) : QObject(parent) {}

    // Starts reading every answer the response receives into the table.
    void Bind(TRESTResponse* response, TFDMemTable* dataset);

    TRESTResponse* Response() const { return response_; }
    TFDMemTable* Dataset() const { return dataset_; }
    bool Active = true;

private:
    void Load();

    TRESTResponse* response_ = nullptr;
    TFDMemTable* dataset_ = nullptr;
};
