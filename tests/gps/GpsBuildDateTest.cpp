/*
 * Checks DayFromIsoDate against a table of texts. Real dates written exactly as YYYY-MM-DD must
 * give their day count since 1970-01-01, and impossible dates or any other form must give nothing.
 * A second test checks that kGpsBuildDay, turned back to text by IsoDateOf, equals the
 * ZORV_GPS_BUILD_DATE macro.
 */
#include <gtest/gtest.h>
#include <optional>
#include <ostream>

#include "gps/GpsBuildDate.h"
#include "support/GpsDays.h"

namespace {

struct IsoDateCase {
    const char* name;
    const char* text;
    std::optional<std::int64_t> day; // days since 1970-01-01; nothing: not a date
};

// Brackets around the text make a trailing blank or an empty text visible in failure messages.
void PrintTo(const IsoDateCase& c, std::ostream* os) {
    *os << "[" << c.text << "]";
}

class IsoDate : public ::testing::TestWithParam<IsoDateCase> {};

TEST_P(IsoDate, ReadsOnlyRealDatesWrittenYyyyMmDd) {
    // Worked case: "1980-01-06" gives 3657, since the ten years from 1970 hold 3652 days (leap
    // days in 1972 and 1976), plus five more.
    EXPECT_EQ(DayFromIsoDate(GetParam().text), GetParam().day);
}

// The lambda names each instance after its case's name, so those names must stay unique and valid
// as identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, IsoDate,
    ::testing::Values(IsoDateCase{"UnixEpoch", "1970-01-01", 0},
                      IsoDateCase{"StartOfGpsTime", "1980-01-06", 3657},
                      IsoDateCase{"Release", "2026-12-14", 20801},
                      IsoDateCase{"LeapDay", "2028-02-29", 21243},
                      IsoDateCase{"CenturyLeapDay", "2000-02-29", 11016},
                      IsoDateCase{"LastDayOf9999", "9999-12-31", 2932896},
                      IsoDateCase{"BeforeTheUnixEpoch", "1969-12-31", -1},
                      IsoDateCase{"NoLeapYear", "2027-02-29", std::nullopt},
                      IsoDateCase{"CenturyNoLeapYear", "2100-02-29", std::nullopt},
                      IsoDateCase{"ThirtyFirstOfApril", "2026-04-31", std::nullopt},
                      IsoDateCase{"Month13", "2026-13-01", std::nullopt},
                      IsoDateCase{"Month0", "2026-00-10", std::nullopt},
                      IsoDateCase{"Day0", "2026-12-00", std::nullopt},
                      IsoDateCase{"TwoDigitYear", "26-12-14", std::nullopt},
                      IsoDateCase{"OneDigitMonth", "2026-1-140", std::nullopt},
                      IsoDateCase{"Slashes", "2026/12/14", std::nullopt},
                      IsoDateCase{"SignedYear", "+026-12-14", std::nullopt},
                      IsoDateCase{"TrailingBlank", "2026-12-14 ", std::nullopt},
                      IsoDateCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return info.param.name; });

// The day count compiled in names the date the build handed over.
TEST(GpsBuildDate, CompiledDayIsTheBuildsDate) {
    // Fails if the compiled day count and the build's date text disagree.
    EXPECT_EQ(IsoDateOf(kGpsBuildDay), ZORV_GPS_BUILD_DATE);
}

} // namespace
