/*
 * Stores the answer and then runs each OnContent reader in order; a reader that throws skips the
 * readers after it.
 */
#include "platform/rest/RESTResponse.h"

void TRESTResponse::SetAnswer(int status, const QByteArray& contentType, const QByteArray& body) {
    status_ = status;
    contentType_ = contentType;
    body_ = body;
    for (const auto& reader : OnContent)
        reader();
}
