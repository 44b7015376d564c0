#pragma once
// The position of an RMC sentence. Only the 13-field form (NMEA 0183 2.3 to
// 4.0, ending in the mode indicator) with status "A" carries one; the older
// 12-field form and the 14-field form of 4.10 never do. The checksum is not
// tested.
#include <string>
#include <string_view>

enum class RmcOutcome {
    OtherForm,   // not 13 fields: the fix status is not read at all
    NotValid,    // 13 fields, status other than "A" exactly
    FieldFailed, // status "A", but a coordinate field is not a number
    Position,    // status "A" and both coordinates read
};

struct RmcPosition {
    RmcOutcome outcome = RmcOutcome::OtherForm;
    // The field that failed, latitude first: a failing latitude ends the
    // reading before the longitude is looked at.
    std::string failedField;
    // Decimal degrees, north and east positive; 0, 0 without a position.
    float latitude = 0;
    float longitude = 0;
};

// Fields: 2 status, 3 latitude, 4 "S" (exactly) for south, 5 longitude, 6 "W"
// (exactly) for west; any other hemisphere text leaves the value positive.
RmcPosition ReadRmcPosition(std::string_view sentence, char decimalSeparator);
