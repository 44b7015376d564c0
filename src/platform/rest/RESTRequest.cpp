/*
 * Builds one GET from the client's settings, runs it blocking, and sorts the outcome: a transport
 * failure, or a status of 500 or above when the client raises on those, becomes ERESTException.
 * Every other answer, 4xx included, goes to the response.
 */
#include "platform/rest/RESTRequest.h"

#include "platform/rest/RESTClient.h"
#include "platform/rest/RESTResponse.h"

void TRESTRequest::Execute() {
    TRESTTransfer transfer;
    // StrictMode leaves a malformed BaseURL invalid, so it fails here before anything is sent.
    transfer.url = QUrl(Client->BaseURL, QUrl::StrictMode);
    if (!transfer.url.isValid())
        throw ERESTException(
            ("REST request failed: " + transfer.url.errorString()).toLocal8Bit().toStdString());
    // Empty header settings are left out rather than sent blank.
    if (!Client->Accept.isEmpty())
        transfer.headers.append({"Accept", Client->Accept.toUtf8()});
    if (!Client->AcceptCharset.isEmpty())
        transfer.headers.append({"Accept-Charset", Client->AcceptCharset.toUtf8()});
    transfer.connectTimeoutMs = ConnectTimeout;
    transfer.readTimeoutMs = ReadTimeout;

    const TRESTOutcome outcome = Client->Get(transfer);
    if (outcome.transportFailed)
        throw ERESTException(
            ("REST request failed: " + outcome.message).toLocal8Bit().toStdString());
    if (outcome.status >= 500 && Client->RaiseExceptionOn500)
        throw ERESTException(outcome.message.toLocal8Bit().toStdString());
    Response->SetAnswer(outcome.status, outcome.contentType, outcome.body);
}
