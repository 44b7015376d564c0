/*
 * Tests the parsing behind the position display without a window: ConvertNmeaCoordinate turns one
 * ddmm.mmm field into degrees as an optional 32-bit float, the Format functions render degrees as
 * text, and ReadRmcPosition splits a whole sentence into an RmcOutcome with latitude, longitude
 * and the text of any field that failed. The separator argument is the decimal separator the
 * conversion accepts, so a field written with a point fails when a comma is given. Expected values
 * are float results widened to double and compared exactly.
 */
#include <gtest/gtest.h>
#include <ostream>

#include <cmath>
#include <string>

#include "gps/NmeaCoordinate.h"
#include "gps/RmcPosition.h"

namespace {

// An empty degrees means the conversion must fail.
struct CoordinateCase {
    const char* field;
    char separator;
    std::optional<double> degrees; // the 32-bit result, widened exactly
};

// GoogleTest calls this to show a parameter in failure messages instead of its raw bytes.
void PrintTo(const CoordinateCase& c, std::ostream* os) {
    *os << "[" << c.field << "] with '" << c.separator << "'";
}

class NmeaCoordinateConversion : public ::testing::TestWithParam<CoordinateCase> {};

TEST_P(NmeaCoordinateConversion, ThroughA32BitFloat) {
    const CoordinateCase& c = GetParam();
    std::optional<float> value = ConvertNmeaCoordinate(c.field, c.separator);
    ASSERT_EQ(value.has_value(), c.degrees.has_value()) << c.field;
    if (value) {
        EXPECT_EQ(double(*value), *c.degrees) << c.field;
    }
}

// An empty optional: the row's conversion must fail.
const std::optional<double> fails;

// 9500.000 converts to 95 with no range check, and a leading minus is kept. Empty, non-digit and
// out-of-range fields fail: 1e39 lies just above the float maximum of about 3.4e38, and 1e400 lies
// beyond double as well.
INSTANTIATE_TEST_SUITE_P(
    Cases, NmeaCoordinateConversion,
    ::testing::Values(CoordinateCase{"4807.038", '.', 48.11730194091797},
                      CoordinateCase{"01131.000", '.', 11.516666412353516},
                      CoordinateCase{"2254.400", '.', 22.906665802001953},
                      CoordinateCase{"04310.300", '.', 43.17166519165039},
                      CoordinateCase{"4807,038", ',', 48.11730194091797},
                      CoordinateCase{"9500.000", '.', 95.0}, CoordinateCase{"0000.000", '.', 0.0},
                      CoordinateCase{"-4807.038", '.', -48.11730194091797},
                      CoordinateCase{"4807.038", ',', fails}, CoordinateCase{"", '.', fails},
                      CoordinateCase{"48O7.038", '.', fails}, CoordinateCase{"1e39", '.', fails},
                      CoordinateCase{"-1e39", '.', fails}, CoordinateCase{"1e400", '.', fails}));

TEST(NmeaCoordinateConversion, LargestFiniteFieldStillConverts) {
    // Damaged, but a 32-bit float holds it: it passes on and the grid square
    // then reads "ERROR".
    std::optional<float> value = ConvertNmeaCoordinate("3.4e38", '.');
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(std::isfinite(*value));
    // The field is read as ddmm: 3.4e38 / 100 gives 3.4e36 degrees, and the minutes add nothing at
    // that size, so the result is near 3.4e36.
    EXPECT_NEAR(*value / 3.4e36, 1.0, 1e-6);
}

TEST(NmeaCoordinateText, SixDecimalsWithPointWhateverTheLocale) {
    // Six decimals, rounded: 48.11730194091797 gives 48.117302, and 151.2093 is padded to
    // 151.209300.
    EXPECT_EQ(FormatLatitudeText(48.11730194091797), "48.117302");
    EXPECT_EQ(FormatLongitudeText(11.516666412353516), "11.516666");
    EXPECT_EQ(FormatLatitudeText(-22.906665802001953), "-22.906666");
    EXPECT_EQ(FormatLongitudeText(-43.17166519165039), "-43.171665");
    EXPECT_EQ(FormatLatitudeText(95), "95.000000");
    EXPECT_EQ(FormatLongitudeText(0), "0.000000");
    EXPECT_EQ(FormatLongitudeText(151.2093), "151.209300");
}

// failedField is the text of the field that failed, empty also when that field was empty; latitude
// and longitude are 0 unless the outcome is Position.
struct RmcCase {
    const char* name;
    const char* sentence;
    char separator;
    RmcOutcome outcome;
    const char* failedField;
    double latitude, longitude;
};

void PrintTo(const RmcCase& c, std::ostream* os) {
    *os << c.name;
}

class RmcPositionRead : public ::testing::TestWithParam<RmcCase> {};

TEST_P(RmcPositionRead, ThirteenFieldsWithStatusAOnly) {
    const RmcCase& c = GetParam();
    RmcPosition p = ReadRmcPosition(c.sentence, c.separator);
    EXPECT_EQ(p.outcome, c.outcome);
    EXPECT_EQ(p.failedField, c.failedField);
    EXPECT_EQ(double(p.latitude), c.latitude);
    EXPECT_EQ(double(p.longitude), c.longitude);
}

// Munich's two fields converted, as in the coordinate cases above.
constexpr double kLat = 48.11730194091797, kLon = 11.516666412353516;

// A Position needs exactly thirteen comma-separated fields, counting $GPRMC and the final A*6A,
// and a status of exactly A; twelve, fourteen or a single field give OtherForm. Only upper-case S
// and W negate. The latitude is read first, so with a comma separator the sentence fails on
// 4807.038 before the longitude is tried. The lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P(
    Cases, RmcPositionRead,
    ::testing::Values(
        RmcCase{"Munich", "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*6A",
                '.', RmcOutcome::Position, "", kLat, kLon},
        RmcCase{"RioSouthWest", "$GPRMC,123519,A,2254.400,S,04310.300,W,000.0,000.0,020325,,,A*6A",
                '.', RmcOutcome::Position, "", -22.906665802001953, -43.17166519165039},
        RmcCase{"LowerCaseHemispheresStayPositive",
                "$GPRMC,123519,A,2254.400,s,04310.300,w,000.0,000.0,020325,,,A*6A", '.',
                RmcOutcome::Position, "", 22.906665802001953, 43.17166519165039},
        RmcCase{"TwelveFields",
                "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A", '.',
                RmcOutcome::OtherForm, "", 0, 0},
        RmcCase{"FourteenFields",
                "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A,V*6A", '.',
                RmcOutcome::OtherForm, "", 0, 0},
        RmcCase{"OneField", "ABC", '.', RmcOutcome::OtherForm, "", 0, 0},
        RmcCase{"Empty", "", '.', RmcOutcome::OtherForm, "", 0, 0},
        RmcCase{"StatusV", "$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,N*6A",
                '.', RmcOutcome::NotValid, "", 0, 0},
        RmcCase{"StatusLowerA",
                "$GPRMC,123519,a,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*6A", '.',
                RmcOutcome::NotValid, "", 0, 0},
        RmcCase{"StatusBlankA",
                "$GPRMC,123519, A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*6A", '.',
                RmcOutcome::NotValid, "", 0, 0},
        RmcCase{"EmptyLatitude", "$GPRMC,123519,A,,N,01131.000,E,022.4,084.4,230394,003.1,W,A*6A",
                '.', RmcOutcome::FieldFailed, "", 0, 0},
        RmcCase{"CommaLocaleFailsAtLatitude",
                "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*6A", ',',
                RmcOutcome::FieldFailed, "4807.038", 0, 0},
        RmcCase{"DamagedLongitude",
                "$GPRMC,123519,A,4807.038,N,011#1.000,E,022.4,084.4,230394,003.1,W,A*6A", '.',
                RmcOutcome::FieldFailed, "011#1.000", 0, 0},
        RmcCase{"LatitudeBeyondFloatRange",
                "$GPRMC,123519,A,4807e38,N,01131.000,E,022.4,084.4,230394,003.1,W,A*6A", '.',
                RmcOutcome::FieldFailed, "4807e38", 0, 0},
        RmcCase{"OutOfRangeLatitudeStillAPosition",
                "$GPRMC,123519,A,9500.000,N,01131.000,E,022.4,084.4,230394,003.1,W,A*6A", '.',
                RmcOutcome::Position, "", 95.0, kLon}),
    [](const auto& info) { return info.param.name; });

} // namespace
