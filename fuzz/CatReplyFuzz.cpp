// The radio's byte stream through reply framing and on to the reply rules.
// The framer must agree with the plainest statement of the protocol, its
// bounded hand-over must keep the newest replies and count the rest, and every
// rule a reply reaches must keep its bounds and round trips.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "cat/CatReply.h"
#include "cat/FreqFormat.h"
#include "cat/IntParse.h"
#include "cat/MeterConversions.h"
#include "cat/RadioModel.h"
#include "cat/ReplyFramer.h"

namespace {
// A reply is everything up to and including a ';'; a bare ';' is no reply;
// after each read the unterminated tail keeps its newest CatPartialReplyLimit
// bytes.
class FramingModel {
public:
    std::vector<std::string> Read(std::string_view input) {
        std::vector<std::string> replies;
        for (char c : input) {
            tail_ += c;
            if (c == ';') {
                if (tail_ != ";")
                    replies.push_back(tail_);
                tail_.clear();
            }
        }
        if (tail_.size() > CatPartialReplyLimit)
            tail_.erase(0, tail_.size() - CatPartialReplyLimit);
        return replies;
    }
    const std::string& Tail() const { return tail_; }

private:
    std::string tail_;
};

int ParseOr(std::string_view text) {
    return StrToIntStrict(text).value_or(NotAnInteger);
}

void CheckInteger(std::string_view text) {
    const std::optional<int32_t> value = StrToIntStrict(text);
    // Plain decimal text (blanks, a sign, digits) against 64-bit arithmetic.
    std::string_view digits = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    const bool negative = digits.starts_with('-');
    if (negative || digits.starts_with('+'))
        digits.remove_prefix(1);
    if (!digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos) {
        int64_t magnitude = 0;
        for (char c : digits)
            magnitude = std::min<int64_t>(magnitude * 10 + (c - '0'), int64_t(1) << 40);
        const int64_t expected = negative ? -magnitude : magnitude;
        if (expected >= INT32_MIN && expected <= INT32_MAX)
            FUZZ_CHECK(value == int32_t(expected));
        else
            FUZZ_CHECK(!value);
    }
    if (!value)
        return;
    // The canonical decimal and hexadecimal texts read back as the same number.
    FUZZ_CHECK(StrToIntStrict(std::to_string(*value)) == value);
    char hex[16];
    std::snprintf(hex, sizeof hex, "$%X", unsigned(uint32_t(*value)));
    FUZZ_CHECK(StrToIntStrict(hex) == value);
}

// Only leading zeros of the megahertz group go, as many as the rule allows;
// the kilohertz and hertz groups stand as sent.
void CheckFrequency(const std::string& value, std::size_t digits, std::size_t maxDropped) {
    const std::string text = digits == 9 ? FormatFreq9Digits(value) : FormatFreq8Digits(value);
    const std::string suffix =
        "." + value.substr(digits - 6, 3) + "." + value.substr(digits - 3, 3);
    FUZZ_CHECK(text.size() > suffix.size() && text.ends_with(suffix));
    const std::string mhz = text.substr(0, text.size() - suffix.size());
    const std::string sent = value.substr(0, digits - 6);
    FUZZ_CHECK(mhz.size() <= sent.size() && sent.size() - mhz.size() <= maxDropped);
    const std::size_t dropped = sent.size() - mhz.size();
    FUZZ_CHECK(std::string(dropped, '0') + mhz == sent);
    FUZZ_CHECK(dropped == maxDropped || mhz[0] != '0');
}

// A meter reading is at most three characters, so at most 999.
void CheckMeters(int meter, int reading) {
    FUZZ_CHECK(reading >= 0 && reading <= 999);
    FUZZ_CHECK(SMeterBarPosition(reading, true) == 0);
    const int bar = SMeterBarPosition(reading, false);
    const int watts = PowerOutWatts(reading);
    const double volts = SupplyVolts(reading, 800);
    if (reading <= 255) {
        // The radio's own scale: the instruments' ranges hold every reading.
        FUZZ_CHECK(bar >= 0 && bar <= 255);
        FUZZ_CHECK(reading == 0 || SMeterBarPosition(reading - 1, false) <= bar);
        FUZZ_CHECK(watts >= 0 && watts <= 166);
        FUZZ_CHECK(MeterTenths(reading) <= 25);
        FUZZ_CHECK(SwrRatio(reading) >= 1.0 && SwrRatio(reading) <= 3.56);
    }
    FUZZ_CHECK(volts >= 0 && SupplyVolts(reading, 0) >= 0);
    FUZZ_CHECK(SupplyVoltsTimesTen(volts) >= 0 && SupplyVoltsTimesTen(volts) <= 10 * reading);
    (void)meter;
}

void CheckReply(const std::string& reply) {
    FUZZ_CHECK(reply.size() >= 2 && reply.find(';') == reply.size() - 1);
    const CatReplyKind kind = CatReplyKindOf(reply);
    const std::string value = CatReplyValue(reply);
    FUZZ_CHECK(value.size() <= CatReplyValueMaxLength);
    FUZZ_CHECK(value == reply.substr(std::min<std::size_t>(2, reply.size()), value.size()));
    FUZZ_CHECK(value.size() == std::min(reply.size() - 2, CatReplyValueMaxLength));
    if (reply.size() < CatReplyMinLength)
        FUZZ_CHECK(kind == CatReplyKind::Ignored);
    CheckInteger(value);
    CheckInteger(value.substr(0, value.size() - (value.ends_with(';') ? 1 : 0)));

    // Whatever the length, the frequency text stays within its three groups.
    FUZZ_CHECK(FormatFreq9Digits(value).size() <= 11 && FormatFreq8Digits(value).size() <= 10);

    switch (kind) {
    case CatReplyKind::FA:
    case CatReplyKind::FB:
        FUZZ_CHECK(reply.starts_with(kind == CatReplyKind::FA ? "FA" : "FB"));
        if (value.size() == 10)
            CheckFrequency(value, 9, 2);
        if (value.size() == 9)
            CheckFrequency(value, 8, 1);
        break;
    case CatReplyKind::ID: {
        FUZZ_CHECK(reply.starts_with("ID"));
        const int model = ParseOr(value.substr(0, 4));
        const RadioModelInfo& row = LookupRadioModel(model);
        FUZZ_CHECK(row.IsDefault || (model >= row.FirstNumber && model <= row.LastNumber));
        const std::string tag = RadioModelCaptionTag(model);
        if (row.IsDefault)
            FUZZ_CHECK(tag == "  [unknown ID: " + std::to_string(model) + "]");
        else
            FUZZ_CHECK(tag.starts_with("  [") && tag.ends_with("]") && tag.size() <= 40);
        break;
    }
    case CatReplyKind::RM: {
        FUZZ_CHECK(reply.starts_with("RM"));
        const int meter = ParseOr(value.substr(0, 1));
        const int reading = ParseOr(value.size() > 1 ? value.substr(1, 3) : std::string());
        if (meter >= 0 && reading >= 0)
            CheckMeters(meter, reading);
        break;
    }
    case CatReplyKind::TX:
        FUZZ_CHECK(ParseOr(value.substr(0, 1)) <= 9);
        break;
    case CatReplyKind::PS:
    case CatReplyKind::Ignored:
        break;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ReadPlan plan = PlanReads(data, size);

    // Read by read, as the receive handler does: append, then cut every reply.
    // The same stream also goes through the bounded hand-over: a read hands on
    // at most plan.perReadLimit replies, the newest, and counts the older ones
    // it drops; the handler gets through some and returns the rest, which the
    // next read hands on first.
    std::string buffer;
    std::string bounded;
    std::vector<std::string> returned;
    FramingModel model;
    for (std::size_t pos = 0, index = 0; pos < plan.stream.size(); pos += plan.readSize, ++index) {
        const std::string_view read = plan.stream.substr(pos, plan.readSize);
        AppendCatInput(buffer, read);
        const std::size_t lastEnd = buffer.rfind(';');
        FUZZ_CHECK(buffer.size() - (lastEnd == std::string::npos ? 0 : lastEnd + 1) <=
                   CatPartialReplyLimit);
        const std::vector<std::string> replies = CutCatReplies(buffer);
        FUZZ_CHECK(replies == model.Read(read));
        FUZZ_CHECK(buffer == model.Tail());
        for (const std::string& reply : replies)
            CheckReply(reply);

        AppendCatInput(bounded, read);
        const CatReplyBatch batch = TakeCatReplies(bounded, plan.perReadLimit);
        std::vector<std::string> waiting = returned;
        waiting.insert(waiting.end(), replies.begin(), replies.end());
        FUZZ_CHECK(batch.replies.size() == std::min(waiting.size(), plan.perReadLimit));
        FUZZ_CHECK(batch.dropped == waiting.size() - batch.replies.size());
        FUZZ_CHECK(std::equal(batch.replies.begin(), batch.replies.end(),
                              waiting.end() - std::ptrdiff_t(batch.replies.size())));
        FUZZ_CHECK(bounded == model.Tail());
        const std::size_t handled = HandledCount(index, batch.replies.size());
        ReturnCatReplies(bounded, batch.replies, handled);
        returned.assign(batch.replies.begin() + std::ptrdiff_t(handled), batch.replies.end());
        std::string expected;
        for (const std::string& reply : returned)
            expected += reply;
        FUZZ_CHECK(bounded == expected + model.Tail());
    }

    // Cutting alone loses nothing: the replies, the bare ';'s and the tail put
    // back together are the input.
    std::string whole(plan.stream);
    std::string joined;
    while (std::optional<std::string> reply = CutCatReply(whole))
        joined += reply->empty() ? std::string(";") : *reply;
    FUZZ_CHECK(whole.find(';') == std::string::npos);
    FUZZ_CHECK(joined + whole == plan.stream);
    return 0;
}
