#pragma once
// NMEA latitude (ddmm.mmmm) and longitude (dddmm.mmmm) fields to decimal
// degrees. The receiver's text is read as a 32-bit float and the result is
// kept as one, so every display, the stored coordinate and the grid square
// carry the same seven significant digits.
#include <optional>
#include <string>
#include <string_view>

// value = the field as the nearest 64-bit float, stored as the nearest 32-bit
// float; degrees = value / 100 truncated toward zero; result = (value -
// degrees x 100) / 60 + degrees in 64-bit arithmetic, stored as the nearest
// 32-bit float. No value when the field is not a number under
// `decimalSeparator`, or when its value lies beyond the range of a 32-bit
// float: no receiver sends such a field, only damaged data does, so it fails
// like any other unreadable field instead of passing on as an infinity.
std::optional<float> ConvertNmeaCoordinate(std::string_view field, char decimalSeparator);

// "%4.6f" and "%5.6f" of a latitude and a longitude, always with "." as the
// decimal point: the position edits read the same whatever the locale.
std::string FormatLatitudeText(double latitude);
std::string FormatLongitudeText(double longitude);
