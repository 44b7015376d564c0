/*
 * Converts between doubles and decimal text whose decimal separator is passed in. StrToFloat
 * checks the text by hand, rebuilds it in C notation and hands that to strtod_l under a C numeric
 * locale made once. FloatToStr rounds through std::to_chars in scientific form, then lays the kept
 * digits out in fixed or scientific notation with the given separator.
 */
#include "gps/FloatText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace {
// Serves both as the to_chars precision (one digit plus 14 decimals) and as the exponent from
// which output turns scientific.
constexpr int kSignificantDigits = 15;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Index after the run of digits starting at `pos`.
std::size_t SkipDigits(std::string_view text, std::size_t pos) {
    while (pos < text.size() && IsDigit(text[pos]))
        ++pos;
    return pos;
}

// Only the space character counts as a blank, so a tab or line feed around the number makes
// StrToFloat fail.
std::size_t SkipBlanks(std::string_view text, std::size_t pos) {
    while (pos < text.size() && text[pos] == ' ')
        ++pos;
    return pos;
}

// strtod of a text in C notation, independent of the process's locale.
double ParseCNotation(const std::string& text) {
    static locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return strtod_l(text.c_str(), nullptr, cLocale);
}
} // namespace

std::optional<double> StrToFloat(std::string_view text, char decimalSeparator) {
    std::size_t pos = SkipBlanks(text, 0);
    // Only checked characters reach cText, with the caller's separator turned into '.', so
    // strtod_l reads exactly what was validated; with ',' the text " -1,5E3 " becomes "-1.5e3" and
    // gives -1500.
    std::string cText;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
        cText += text[pos++];
    std::size_t intEnd = SkipDigits(text, pos);
    cText.append(text.substr(pos, intEnd - pos));
    std::size_t digits = intEnd - pos;
    pos = intEnd;
    if (pos < text.size() && decimalSeparator != '\0' && text[pos] == decimalSeparator) {
        std::size_t fracEnd = SkipDigits(text, ++pos);
        cText += '.';
        cText.append(text.substr(pos, fracEnd - pos));
        digits += fracEnd - pos;
        pos = fracEnd;
    }
    // Digits on either side of the separator count, so ",5" and "5," pass while a lone separator
    // or sign fails here.
    if (digits == 0)
        return std::nullopt;
    if (pos < text.size() && (text[pos] == 'E' || text[pos] == 'e')) {
        cText += 'e';
        ++pos;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-'))
            cText += text[pos++];
        std::size_t expEnd = SkipDigits(text, pos);
        if (expEnd == pos)
            return std::nullopt;
        cText.append(text.substr(pos, expEnd - pos));
        pos = expEnd;
    }
    if (SkipBlanks(text, pos) != text.size())
        return std::nullopt;
    return ParseCNotation(cText);
}

std::string FloatToStr(double value, char decimalSeparator) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";

    // d.dddddddddddddde±x: the value rounded to 15 significant digits.
    char sci[40];
    // The exponent is read after rounding, so 9.999999999999999 rounds to 1.00000000000000e+01 and
    // comes out as "10".
    auto [end, ec] = std::to_chars(sci, sci + sizeof sci, std::fabs(value),
                                   std::chars_format::scientific, kSignificantDigits - 1);
    (void)ec;
    std::string_view rounded(sci, end - sci);
    std::size_t ePos = rounded.find('e');
    int exponent = std::atoi(std::string(rounded.substr(ePos + 1)).c_str());
    std::string digits;
    digits += rounded[0];
    digits.append(rounded.substr(2, ePos - 2));
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string text = value < 0 ? "-" : "";
    if (exponent >= kSignificantDigits || exponent < -5) {
        text += digits[0];
        if (digits.size() > 1) {
            text += decimalSeparator;
            text.append(digits, 1);
        }
        text += 'E';
        text += std::to_string(exponent);
    } else if (exponent < 0) {
        text += '0';
        text += decimalSeparator;
        text.append(std::size_t(-exponent - 1), '0');
        text += digits;
    } else {
        std::size_t intDigits = std::size_t(exponent) + 1;
        if (digits.size() <= intDigits) {
            text += digits;
            text.append(intDigits - digits.size(), '0');
        } else {
            text.append(digits, 0, intDigits);
            text += decimalSeparator;
            text.append(digits, intDigits);
        }
    }
    return text;
}
