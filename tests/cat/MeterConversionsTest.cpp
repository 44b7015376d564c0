/*
 * Fixes the arithmetic that turns raw meter readings into displayed numbers: S-meter bar position,
 * tenths, output watts, SWR and supply volts. Each test walks a table of reading and expected
 * result. The S-meter test also sweeps 1 to 255 to prove the bar never drops as the reading rises.
 */
#include "cat/MeterConversions.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {
struct IntRow {
    int reading;
    int shown;
};

// The bar adds a correction to the reading. It is zero at 0 and at 255 and peaks at 19 in between.
// Past 255 the correction turns negative, as 300 giving 285 shows.
TEST(MeterConversionsTest, SMeterBarBendsTheReadingTowardSUnits) {
    const IntRow rows[] = {{0, 0},
                           {10, 12},
                           {50, 62},
                           {100, 118},
                           {128, 147},
                           {200, 213},
                           {255, 255},
                           // correction -15.3 truncates to -15, not -16
                           {300, 285}};
    for (const IntRow& row : rows)
        EXPECT_EQ(SMeterBarPosition(row.reading, false), row.shown) << row.reading;
}

TEST(MeterConversionsTest, SMeterBarReadsZeroWhileTransmitting) {
    for (int reading : {0, 10, 128, 255, 300})
        EXPECT_EQ(SMeterBarPosition(reading, true), 0) << reading;
}

TEST(MeterConversionsTest, SMeterBarNeverFallsAsTheReadingRises) {
    int last = SMeterBarPosition(0, false);
    int largestCorrection = 0;
    for (int reading = 1; reading <= 255; ++reading) {
        int bar = SMeterBarPosition(reading, false);
        EXPECT_GE(bar, last) << reading;
        last = bar;
        // Tracks bar minus reading over 1 to 255. The checks below pin the peak of 19 and two
        // readings, 115 and 142, that reach it.
        largestCorrection = std::max(largestCorrection, bar - reading);
    }
    EXPECT_EQ(largestCorrection, 19);
    for (int reading : {115, 142})
        EXPECT_EQ(SMeterBarPosition(reading, false) - reading, 19) << reading;
}

TEST(MeterConversionsTest, TenthsTruncate) {
    const IntRow rows[] = {{0, 0}, {9, 0}, {10, 1}, {57, 5}, {255, 25}, {999, 99}};
    for (const IntRow& row : rows)
        EXPECT_EQ(MeterTenths(row.reading), row.shown) << row.reading;
}

// Small readings truncate to zero watts (7 and 8 give 0), while 255 gives 166.
TEST(MeterConversionsTest, PowerOutSquaresTheReadingAndTruncates) {
    const IntRow rows[] = {{0, 0},  {7, 0},    {8, 0},     {20, 1},
                           {50, 6}, {100, 25}, {200, 102}, {255, 166}};
    for (const IntRow& row : rows)
        EXPECT_EQ(PowerOutWatts(row.reading), row.shown) << row.reading;
}

// No clamp at this layer: 350 and 400 give 4.5 and 5.0.
TEST(MeterConversionsTest, SwrIsOnePlusHundredthsOfTheReading) {
    const struct {
        int reading;
        double ratio;
    } rows[] = {{0, 1.0}, {50, 1.5}, {100, 2.0}, {255, 3.55}, {350, 4.5}, {400, 5.0}};
    for (const auto& row : rows)
        EXPECT_DOUBLE_EQ(SwrRatio(row.reading), row.ratio) << row.reading;
}

TEST(MeterConversionsTest, SupplyVoltageUsesTheModelsScale) {
    const struct {
        int model;
        int reading;
        double volts; // to three decimals
        int needle;   // "VDD x 10"
    } rows[] = {
        {670, 142, 10.000, 100}, {670, 196, 13.803, 138}, {670, 213, 15.000, 150},
        {670, 255, 17.958, 179}, {0, 196, 13.803, 138},   {-10000, 196, 13.803, 138},
        {800, 150, 10.000, 100}, {800, 196, 13.067, 130}, {800, 207, 13.800, 138},
        {800, 255, 17.000, 170},
    };
    for (const auto& row : rows) {
        double volts = SupplyVolts(row.reading, row.model);
        EXPECT_NEAR(volts, row.volts, 0.0005) << row.model << " " << row.reading;
        EXPECT_EQ(SupplyVoltsTimesTen(volts), row.needle) << row.model << " " << row.reading;
    }
}

} // namespace
