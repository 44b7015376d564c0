/*
 * Adds a reader to the response, so each stored answer is parsed into a lookup record and replaces
 * the table's record.
 */
#include "platform/rest/RESTResponseDataSetAdapter.h"

#include "lookup/AnswerText.h"
#include "lookup/HamDbAnswer.h"
#include "platform/rest/FDMemTable.h"
#include "platform/rest/RESTResponse.h"

void TRESTResponseDataSetAdapter::Bind(TRESTResponse* response, TFDMemTable* dataset) {
    response_ = response;
    dataset_ = dataset;
    response_->OnContent.push_back([this] { Load(); });
}

void TRESTResponseDataSetAdapter::Load() {
    // An inactive adapter ignores answers; the response still stores them.
    if (!Active)
        return;
    // Read completely before the table changes: a bad answer leaves it whole.
    const LookupRecord record = ReadLookupRecord(
        AnswerBodyAsUtf8(response_->RawBytes(), response_->ContentType()), response_->RootElement);
    dataset_->LoadRecord(record.fields);
}
