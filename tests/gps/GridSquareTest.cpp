/*
 * Checks LatLonToGridSquare against six-character Maidenhead locators, including the ±90 and ±180
 * corners, and against "ERROR" for coordinates outside those ranges, infinite or NaN.
 */
#include <gtest/gtest.h>
#include <ostream>

#include <cmath>
#include <limits>
#include <string>

#include "gps/GridSquare.h"

namespace {

struct GridCase {
    double latitude, longitude;
    const char* square;
};

void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.latitude << ", " << c.longitude << " -> " << c.square;
}

class GridSquare : public ::testing::TestWithParam<GridCase> {};

// Coordinates are truncated, not rounded, so a value on a square's edge falls in the square north
// or east of it.
TEST_P(GridSquare, TruncatesTowardZero) {
    EXPECT_EQ(LatLonToGridSquare(GetParam().latitude, GetParam().longitude), GetParam().square)
        << GetParam().latitude << ", " << GetParam().longitude;
}

// Non-finite inputs for the error cases below.
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// For example, longitude 2 lies exactly one 2-degree square east of the origin, giving JJ10aa, and
// a hair below zero in both gives the last subsquare xx of II99. The ±90 and ±180 limits
// themselves still map, to the A or S fields with 00aa.
INSTANTIATE_TEST_SUITE_P(
    Locators, GridSquare,
    ::testing::Values(GridCase{48.11730194091797, 11.516666412353516, "JN58sc"},
                      GridCase{-22.906665802001953, -43.17166519165039, "GG87jc"},
                      GridCase{41.714775, -72.727260, "FN31pr"},
                      GridCase{-33.8688, 151.2093, "QF56od"}, GridCase{90, 180, "SS00aa"},
                      GridCase{-90, -180, "AA00aa"}, GridCase{0, 0, "JJ00aa"},
                      GridCase{90, -180, "AS00aa"}, GridCase{-90, 180, "SA00aa"},
                      // Edges belong to the square north and east of them.
                      GridCase{0, 2, "JJ10aa"}, GridCase{1, 0, "JJ01aa"},
                      GridCase{-1e-9, -1e-9, "II99xx"}, GridCase{89.99999, 179.99999, "RR99xx"}));

// Anything a hair past ±90 or ±180, either infinity, and NaN of either sign give ERROR.
INSTANTIATE_TEST_SUITE_P(
    Errors, GridSquare,
    ::testing::Values(GridCase{90.0000001, 0, "ERROR"}, GridCase{-90.0000001, 0, "ERROR"},
                      GridCase{0, 180.0000001, "ERROR"}, GridCase{0, -180.0000001, "ERROR"},
                      GridCase{95, 11.5, "ERROR"}, GridCase{inf, 0, "ERROR"},
                      GridCase{0, -inf, "ERROR"}, GridCase{nan, 0, "ERROR"},
                      GridCase{0, nan, "ERROR"}, GridCase{-nan, -nan, "ERROR"}));

} // namespace
