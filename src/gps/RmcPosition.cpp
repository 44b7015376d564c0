/*
 * Splits an RMC sentence into comma fields, then checks the field count and the status field
 * before reading any coordinate. Latitude is read first, then longitude, each through
 * ConvertNmeaCoordinate, with a minus sign added for a "S" or "W" hemisphere. The outcome records
 * how far the reading got.
 */
#include "gps/RmcPosition.h"

#include "gps/CommaText.h"
#include "gps/NmeaCoordinate.h"

namespace {
constexpr std::size_t kFieldCount = 13;
enum Field { Status = 2, Latitude = 3, NorthSouth = 4, Longitude = 5, EastWest = 6 };

// One coordinate with its hemisphere; false (and the field noted) on failure.
bool ReadCoordinate(const std::vector<std::string>& fields, int valueField, int hemisphereField,
                    const char* negative, char decimalSeparator, float& degrees,
                    RmcPosition& position) {
    std::optional<float> value = ConvertNmeaCoordinate(fields[valueField], decimalSeparator);
    if (!value) {
        position.outcome = RmcOutcome::FieldFailed;
        position.failedField = fields[valueField];
        return false;
    }
    // The whole hemisphere field is compared, so "s", " S" or an empty field leave the value
    // positive.
    degrees = fields[hemisphereField] == negative ? -*value : *value;
    return true;
}
} // namespace

RmcPosition ReadRmcPosition(std::string_view sentence, char decimalSeparator) {
    RmcPosition position;
    std::vector<std::string> fields = SplitStrictCommaText(sentence);
    if (fields.size() != kFieldCount)
        return position;
    // Only the exact text "A" passes; "a" or "A " count as not valid.
    if (fields[Status] != "A") {
        position.outcome = RmcOutcome::NotValid;
        return position;
    }
    float latitude = 0;
    float longitude = 0;
    // The || short-circuits, so the longitude is read only after the latitude succeeds. On any
    // failure, the position's coordinates stay 0.
    if (!ReadCoordinate(fields, Latitude, NorthSouth, "S", decimalSeparator, latitude, position) ||
        !ReadCoordinate(fields, Longitude, EastWest, "W", decimalSeparator, longitude, position))
        return position;
    position.outcome = RmcOutcome::Position;
    position.latitude = latitude;
    position.longitude = longitude;
    return position;
}
