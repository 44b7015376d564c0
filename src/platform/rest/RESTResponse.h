#pragma once
// The answer of the last request: status, content type and body, and the
// path of the object its readers use. Readers registered with OnContent run
// as soon as an answer is stored; what they throw ends the request with it.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class TRESTResponse : public QObject {
    Q_OBJECT
public:
    explicit TRESTResponse(QObject* parent = nullptr) : QObject(parent) {}

    QString RootElement;

    int StatusCode() const { return status_; }
    QByteArray ContentType() const { return contentType_; }
    QByteArray RawBytes() const { return body_; }

    void SetAnswer(int status, const QByteArray& contentType, const QByteArray& body);

    std::vector<std::function<void()>> OnContent;

private:
    int status_ = 0;
    QByteArray contentType_;
    QByteArray body_;
};
