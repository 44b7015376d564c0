#pragma once
// Text to integer with the rules every numeric CAT and GPS field goes through.
#include <cstdint>
#include <optional>
#include <string_view>

// What ParseInt yields for text that is not an integer. It is an ordinary
// negative number to the callers, each of which decides what a negative means.
inline constexpr int32_t NotAnInteger = -10000;

// Accepts exactly:
//  - leading blanks (' ' only; a tab is not skipped),
//  - an optional '+' or '-',
//  - decimal digits, or hexadecimal digits (either letter case) after one of
//    the prefixes "$", "x", "X", "0x", "0X",
//  - nothing after the digits (a trailing ';' or blank fails).
// Decimal values must lie in the signed 32-bit range.
// Hexadecimal values are taken as a 32-bit pattern, as the toolkit's own
// conversion does: up to 0xFFFFFFFF is accepted, so "$FFFFFFFF" is -1 and
// "$80000000" is -2147483648; a sign negates that pattern modulo 2^32
// ("-$FFFFFFFF" is 1). Anything beyond 32 bits fails. Leading zeros never
// count against the range.
std::optional<int32_t> StrToIntStrict(std::string_view text);
