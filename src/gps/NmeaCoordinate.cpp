/*
 * Converts NMEA ddmm.mmmm fields to decimal degrees and formats degrees as fixed text with six
 * decimals, padded with spaces on the left to a minimum width.
 */
#include "gps/NmeaCoordinate.h"

#include <charconv>
#include <cmath>

#include "gps/FloatText.h"

namespace {
std::string FormatFixed6(double value, std::size_t width) {
    char text[400];
    auto [end, ec] = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 6);
    // If to_chars fails, the end pointer becomes the start of the buffer, so the text is empty and
    // only padding remains.
    std::string formatted(text, ec == std::errc() ? end : text);
    if (formatted.size() < width)
        formatted.insert(0, width - formatted.size(), ' ');
    return formatted;
}
} // namespace

std::optional<float> ConvertNmeaCoordinate(std::string_view field, char decimalSeparator) {
    std::optional<double> number = StrToFloat(field, decimalSeparator);
    if (!number)
        return std::nullopt;
    float value = static_cast<float>(*number);
    if (!std::isfinite(value))
        return std::nullopt;
    // Truncated in floating point, which is exact: the degrees of a damaged
    // field can exceed every integer type.
    double degrees = std::trunc(double(value) / 100);
    // For the field "4807.038": degrees is 48, and 7.038 / 60 + 48 gives about 48.1173.
    return static_cast<float>((double(value) - degrees * 100) / 60 + degrees);
}

std::string FormatLatitudeText(double latitude) {
    return FormatFixed6(latitude, 4);
}
std::string FormatLongitudeText(double longitude) {
    return FormatFixed6(longitude, 5);
}
