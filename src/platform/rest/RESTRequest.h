#pragma once
// One GET of the client's BaseURL (no resource, no parameters, no body) with
// the client's Accept and Accept-Charset headers. Execute blocks until the
// answer is complete or the request failed, and raises ERESTException:
//  - "REST request failed: <transport's message>" when no whole answer came
//    (no connection, name lookup, TLS, a time-out, the connection cut in the
//    body, a redirect loop, a compressed body refused for its size);
//  - the transport's message for an answer of status 500 or above, when the
//    client raises on those;
// otherwise the answer goes to the response, whose readers may raise too.
#include <QObject>

class TRESTClient;
class TRESTResponse;

class TRESTRequest : public QObject {
    Q_OBJECT
public:
    explicit TRESTRequest(QObject* parent = nullptr) : QObject(parent) {}

    TRESTClient* Client = nullptr;
    TRESTResponse* Response = nullptr;
    int ConnectTimeout = 30000; // ms: name lookup, connection and TLS handshake
    int ReadTimeout = 30000;    // ms: from the request sent to the whole answer

    void Execute();
};
