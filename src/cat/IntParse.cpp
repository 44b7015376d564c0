/*
 * Parses text strictly as a signed 32-bit integer. Blanks and a sign are stripped, a hexadecimal
 * prefix selects ParseHex and anything else goes to ParseDecimal. Any stray character or overflow
 * yields no value.
 */
#include "cat/IntParse.h"

namespace {
int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Length of the hexadecimal prefix at the start of `text`, 0 when there is none.
size_t HexPrefixLength(std::string_view text) {
    // Tested before the one-character prefixes, so "0x1F" goes to hex instead of failing as
    // decimal.
    if (text.starts_with("0x") || text.starts_with("0X"))
        return 2;
    if (text.starts_with('$') || text.starts_with('x') || text.starts_with('X'))
        return 1;
    return 0;
}

std::optional<int32_t> ParseHex(std::string_view digits, bool negative) {
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : digits) {
        int d = HexDigit(c);
        if (d < 0)
            return std::nullopt;
        value = value * 16 + uint64_t(d);
        // Checking after every digit keeps the uint64_t from overflowing, and leading zeros never
        // add to the value.
        if (value > 0xFFFFFFFFu)
            return std::nullopt;
    }
    uint32_t pattern = uint32_t(value);
    if (negative)
        pattern = 0u - pattern;
    return int32_t(pattern);
}

std::optional<int32_t> ParseDecimal(std::string_view digits, bool negative) {
    if (digits.empty())
        return std::nullopt;
    // The magnitude may reach 2^31 for the one negative value without a positive twin.
    const int64_t limit = negative ? int64_t(INT32_MAX) + 1 : int64_t(INT32_MAX);
    int64_t value = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        // For "-2147483648" the value reaches 2^31, which equals limit and passes, and the negated
        // value fits int32.
        if (value > limit)
            return std::nullopt;
    }
    return int32_t(negative ? -value : value);
}
} // namespace

std::optional<int32_t> StrToIntStrict(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    text.remove_prefix(i);
    bool negative = false;
    if (text.starts_with('-') || text.starts_with('+')) {
        // Only one sign is taken, so "--5" leaves a '-' before the digits and fails.
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (size_t prefix = HexPrefixLength(text))
        return ParseHex(text.substr(prefix), negative);
    return ParseDecimal(text, negative);
}
