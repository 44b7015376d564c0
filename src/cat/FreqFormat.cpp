/*
 * Builds dotted frequency text from fixed digit positions of the reply value, choosing the
 * megahertz width from its leading zeros.
 */
#include "cat/FreqFormat.h"

namespace {
// Characters first..first+count-1 (1-based), as far as the text reaches.
std::string Chars(const std::string& text, size_t first, size_t count) {
    // Without this check, substr would throw when first-1 is past the end.
    if (first > text.size())
        return {};
    return text.substr(first - 1, count);
}

bool CharIs(const std::string& text, size_t position, char c) {
    // Short-circuits before indexing, so a position past the end just reads as false.
    return position <= text.size() && text[position - 1] == c;
}

std::string JoinGroups(const std::string& mhz, const std::string& khz, const std::string& hz) {
    return mhz + "." + khz + "." + hz;
}
} // namespace

std::string FormatFreq9Digits(const std::string& value) {
    std::string mhz;
    // For "014074000;" the first test fails and the second holds, so mhz is "14" and the result is
    // 14.074.000.
    if (CharIs(value, 1, '0') && CharIs(value, 2, '0'))
        mhz = Chars(value, 3, 1);
    else if (CharIs(value, 1, '0'))
        mhz = Chars(value, 2, 2);
    else
        mhz = Chars(value, 1, 3);
    return JoinGroups(mhz, Chars(value, 4, 3), Chars(value, 7, 3));
}

std::string FormatFreq8Digits(const std::string& value) {
    std::string mhz = CharIs(value, 1, '0') ? Chars(value, 2, 1) : Chars(value, 1, 2);
    return JoinGroups(mhz, Chars(value, 3, 3), Chars(value, 6, 3));
}
