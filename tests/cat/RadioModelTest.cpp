/*
 * Checks the radio model table. LookupRadioModel maps a number to the row whose
 * FirstNumber..LastNumber range holds it, falling back on the single default row kept last.
 * RadioModelCaptionTag gives the caption text for the number, naming the number itself when it is
 * unknown. One parameterized test runs over listed numbers and over numbers next to listed ones,
 * and two shape tests check the table itself.
 */
#include "cat/RadioModel.h"

#include <gtest/gtest.h>
#include <string>

#include "cat/IntParse.h"

namespace {
// One expected table row: the number looked up, the caption tag, the rig name, the four feature
// flags and the poll interval in milliseconds.
struct ModelRow {
    int number;
    std::string tag;
    std::string rig; // empty: RigEdit untouched
    bool iddComp;
    bool vddGauge;
    bool pollsVdd;
    bool setsClock;
    int interval;
};

void PrintTo(const ModelRow& row, std::ostream* os) {
    *os << row.number;
}

class RadioModelTableTest : public ::testing::TestWithParam<ModelRow> {};

// The caption tag and the row both come from the number alone, so each case checks them together.
TEST_P(RadioModelTableTest, NumberSelectsItsRow) {
    const ModelRow& want = GetParam();
    const RadioModelInfo& row = LookupRadioModel(want.number);
    EXPECT_EQ(RadioModelCaptionTag(want.number), want.tag);
    EXPECT_EQ(row.RigName, want.rig);
    EXPECT_EQ(row.ShowsIddComp, want.iddComp);
    EXPECT_EQ(row.ShowsVddGauge, want.vddGauge);
    EXPECT_EQ(row.PollsVdd, want.pollsVdd);
    EXPECT_EQ(row.SetsRadioClock, want.setsClock);
    EXPECT_EQ(row.PollInterval, want.interval);
}

// clang-format off
const ModelRow Known[] = {
    {101, "  [FT DX-9000]",   "FT-dx9000",   true,  false, true,  false, 250},
    {102, "  [FT DX-9000]",   "FT-dx9000",   true,  false, true,  false, 250},
    {103, "  [FT DX-9000]",   "FT-dx9000",   true,  false, true,  false, 250},
    {244, "  [FT-450D]",      "FT-450D",     false, false, false, false, 250},
    {251, "  [FT 2000]",      "FT-2000",     true,  true,  false, false, 250},
    {252, "  [FT 2000]",      "FT-2000",     true,  true,  false, false, 250},
    {310, "  [FT-950]",       "FT-950",      true,  true,  true,  false, 250},
    {362, "  [FT DX-5000MP]", "FT-dx5000MP", true,  true,  true,  false, 250},
    {462, "  [FT DX-3000]",   "FT-dx3000",   true,  true,  true,  false, 250},
    {582, "  [FT DX-1200]",   "FT-dx1200",   true,  true,  true,  false, 250},
    {583, "  [FT DX-1200]",   "FT-dx1200",   true,  true,  true,  false, 250},
    {650, "  [FT-891]",       "FT-891",      true,  false, false, false, 250},
    {670, "  [FT-991]",       "FT-991",      true,  true,  true,  true,  250},
    {681, "  [FT DX-101D]",   "FT-dx101D",   true,  true,  true,  false, 250},
    {682, "  [FT DX-101MP]",  "FT-dx101MP",  true,  true,  true,  false, 250},
    {761, "  [FT-DX10]",      "FT-dx10",     true,  true,  true,  true,  250},
    {800, "  [FT-710]",       "FT-710",      true,  true,  true,  true,  200},
};

// Numbers beside listed ones, 0 and the parse-failure value: the default row.
const ModelRow Unknown[] = {
    {0,      "  [unknown ID: 0]",      "", true, false, false, false, 250},
    {NotAnInteger, "  [unknown ID: -10000]", "", true, false, false, false, 250},
    {-1,     "  [unknown ID: -1]",     "", true, false, false, false, 250},
    {100,    "  [unknown ID: 100]",    "", true, false, false, false, 250},
    {104,    "  [unknown ID: 104]",    "", true, false, false, false, 250},
    {243,    "  [unknown ID: 243]",    "", true, false, false, false, 250},
    {253,    "  [unknown ID: 253]",    "", true, false, false, false, 250},
    {581,    "  [unknown ID: 581]",    "", true, false, false, false, 250},
    {584,    "  [unknown ID: 584]",    "", true, false, false, false, 250},
    {651,    "  [unknown ID: 651]",    "", true, false, false, false, 250},
    {669,    "  [unknown ID: 669]",    "", true, false, false, false, 250},
    {671,    "  [unknown ID: 671]",    "", true, false, false, false, 250},
    {680,    "  [unknown ID: 680]",    "", true, false, false, false, 250},
    {799,    "  [unknown ID: 799]",    "", true, false, false, false, 250},
    {801,    "  [unknown ID: 801]",    "", true, false, false, false, 250},
    {9999,   "  [unknown ID: 9999]",   "", true, false, false, false, 250},
    {INT32_MIN, "  [unknown ID: -2147483648]", "", true, false, false, false, 250},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Known, RadioModelTableTest, ::testing::ValuesIn(Known));
// The default row shows IDD compensation, polls no Vdd, sets no clock, uses 250 ms and leaves
// RigName empty. Numbers one past listed ones, such as 100 and 104 around 101–103 or 799 and 801
// around 800, check that range ends are exact. INT32_MIN checks that the tag prints the full
// negative number.
INSTANTIATE_TEST_SUITE_P(Default, RadioModelTableTest, ::testing::ValuesIn(Unknown));

// Adding the IsDefault flags counts the default rows; there must be exactly one, and it must be
// the last.
TEST(RadioModelTableShapeTest, DefaultRowIsLastAndOnlyOne) {
    int defaults = 0;
    for (const RadioModelInfo& row : RadioModelTable)
        defaults += row.IsDefault;
    EXPECT_EQ(defaults, 1);
    EXPECT_TRUE(RadioModelTable.back().IsDefault);
}

// Both loops stop before the last row, so the default row is left out. Ranges are compared as
// inclusive, so a row ending at 103 and another starting at 103 would fail.
TEST(RadioModelTableShapeTest, NoNumberBelongsToTwoRows) {
    for (size_t i = 0; i + 1 < RadioModelTable.size(); ++i) {
        for (size_t j = i + 1; j + 1 < RadioModelTable.size(); ++j) {
            const RadioModelInfo& a = RadioModelTable[i];
            const RadioModelInfo& b = RadioModelTable[j];
            EXPECT_TRUE(a.LastNumber < b.FirstNumber || b.LastNumber < a.FirstNumber)
                << a.CaptionTag << " overlaps " << b.CaptionTag;
        }
    }
}
} // namespace
