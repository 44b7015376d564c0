#pragma once
// Decimal text to and from floating-point values under the user's locale
// decimal separator, as the operator's system writes and reads numbers. Both
// take the separator as an argument (the window passes the locale's), so they
// never depend on the process's C locale.
#include <optional>
#include <string>
#include <string_view>

// Accepts: optional leading blanks, an optional sign, digits with at most one
// decimal separator (which must be `decimalSeparator`), an optional exponent
// ("E" or "e", an optional sign and digits) and optional trailing blanks. At
// least one digit must stand before or after the separator. Anything else,
// the empty text included, gives no value. The result is the nearest 64-bit
// float; a number beyond its range gives an infinity, one below it zero.
// A separator of '\0' matches no character (a locale whose separator has no
// single 8-bit form).
std::optional<double> StrToFloat(std::string_view text, char decimalSeparator);

// General format with at most 15 significant digits and no trailing zeros:
// fixed notation while the number needs at most 15 digits before the point
// and is at least 0.00001 in size, otherwise scientific ("1E20", "1.5E-7").
// 0 gives "0"; infinities and NaN give "INF", "-INF" and "NAN".
std::string FloatToStr(double value, char decimalSeparator);
