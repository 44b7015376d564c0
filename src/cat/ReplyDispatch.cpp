// Every CAT reply goes to the handler for its two-letter prefix; the VFO
// frequency replies and the power state are handled here.
#include <QLabel>

#include "app/TForm1.h"
#include "cat/CatReply.h"
#include "cat/FreqFormat.h"
#include "cat/IntParse.h"
#include "platform/instruments/VrPowerButton.h"
#include "platform/system/Timer.h"

namespace {
// Nine digits from current rigs, eight from older ones; any other length is
// not a frequency and leaves the display as it was.
void ShowFrequency(QLabel* label, const std::string& value) {
    std::string text;
    if (value.size() == 10)
        text = FormatFreq9Digits(value);
    else if (value.size() == 9)
        text = FormatFreq8Digits(value);
    else
        return;
    label->setText(QString::fromLocal8Bit(text.data(), qsizetype(text.size())));
}
} // namespace

void TForm1::ProcessCatReply(const std::string& reply) {
    const CatReplyKind kind = CatReplyKindOf(reply);
    if (kind == CatReplyKind::Ignored)
        return;
    const std::string value = CatReplyValue(reply);
    switch (kind) {
    case CatReplyKind::FA:
        ProcessFA_Reply(value);
        break;
    case CatReplyKind::FB:
        ProcessFB_Reply(value);
        break;
    case CatReplyKind::ID:
        ProcessID_Reply(value);
        break;
    case CatReplyKind::RM:
        ProcessRM_Reply(value);
        break;
    case CatReplyKind::PS:
        ProcessPS_Reply(value);
        break;
    case CatReplyKind::TX:
        ProcessTX_Reply(value);
        break;
    case CatReplyKind::Ignored:
        break;
    }
}

void TForm1::ProcessFA_Reply(const std::string& value) {
    ShowFrequency(VFO_A_Field, value);
}

void TForm1::ProcessFB_Reply(const std::string& value) {
    ShowFrequency(VFO_B_Field, value);
}

void TForm1::ProcessPS_Reply(const std::string& value) {
    if (!value.empty() && value[0] == '1') {
        CatPollTimer->SetEnabled(true);
        PwrButton->SetActive(true);
        SendStartupQueries();
    } else {
        CatPollTimer->SetEnabled(false);
        PwrButton->SetActive(false);
    }
}

int TForm1::ParseInt(const std::string& text) {
    if (std::optional<int32_t> value = StrToIntStrict(text))
        return *value;
    WriteCommLog(lsSystem, lkAlert, "Not a valid Integer: " + text);
    return NotAnInteger;
}
