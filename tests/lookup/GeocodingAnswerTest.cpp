// The "jsonv2" answer of the reverse geocoder read into address fields, and
// the request target for a point.
#include <gtest/gtest.h>

#include "lookup/GeocodingAnswer.h"

namespace {

// One point and the exact request target expected for it: path and query only, with no host.
struct TargetRow {
    double latitude;
    double longitude;
    const char* target;
};

// Trace of the third row: 1/3 at 15 significant digits is 0.333333333333333, and -2/3 rounds its
// last digit up to -0.666666666666667. The fourth row shows 0 and 180 written without any
// decimals. Every target carries an accept-language parameter with nothing after the equals sign.
const TargetRow kTargets[] = {
    {48.5, 9.25, "/reverse?lat=48.5&lon=9.25&accept-language=&format=jsonv2"},
    {40.689247, -74.044502, "/reverse?lat=40.689247&lon=-74.044502&accept-language=&format=jsonv2"},
    // 15 significant digits, no trailing zeros, never the locale's comma
    {1.0 / 3.0, -2.0 / 3.0,
     "/reverse?lat=0.333333333333333&lon=-0.666666666666667&accept-language=&format=jsonv2"},
    {0, 180, "/reverse?lat=0&lon=180&accept-language=&format=jsonv2"},
};

TEST(ReverseGeocodingTarget, WritesBothNumbersWithPointAndUpTo15Digits) {
    // The loop has no SCOPED_TRACE, so the coordinates are streamed into the failure message to
    // show which row failed.
    for (const TargetRow& row : kTargets)
        EXPECT_EQ(ReverseGeocodingTarget(row.latitude, row.longitude), row.target)
            << row.latitude << ", " << row.longitude;
}

// A named JSON body and the item it should become. The item's fifth value is never compared, and
// its last two are covered only by the emptiness checks below.
struct AnswerRow {
    const char* what;
    const char* body;
    TGeocodingItem item; // Address, City, Region, Province, -, PostalCode, CountryCode, Country
};

// The rows trace the fallbacks. City is taken from city, else city_district, else village, else
// town, and an empty string counts as absent. Region is taken from region, else county. Province
// comes from state. The last row shows that members which are not strings, even display_name,
// leave their fields empty.
const AnswerRow kAnswers[] = {
    {"city with letters beyond Latin-1",
     R"({"place_id":1,"display_name":"Łódź, województwo łódzkie, Polska",
         "address":{"city":"Łódź","city_district":"Śródmieście","state":"województwo łódzkie",
                    "region":"Region Ł","county":"Powiat X","postcode":"90-001",
                    "country":"Polska","country_code":"pl"}})",
     {"Łódź, województwo łódzkie, Polska", "Łódź", "Region Ł", "województwo łódzkie", "", "90-001",
      "pl", "Polska", "", ""}},
    {"city district before village and town",
     R"({"display_name":"D","address":{"city_district":"Mitte","village":"V","town":"T"}})",
     {"D", "Mitte", "", "", "", "", "", "", "", ""}},
    {"village without city",
     R"({"display_name":"Dorf","address":{"village":"Hüttlingen","town":"T","county":"Ostalbkreis"}})",
     {"Dorf", "Hüttlingen", "Ostalbkreis", "", "", "", "", "", "", ""}},
    {"town as last resort",
     R"({"display_name":"X","address":{"town":"Aalen"}})",
     {"X", "Aalen", "", "", "", "", "", "", "", ""}},
    {"county without region",
     R"({"display_name":"Y","address":{"county":"Kings County","state":"New York"}})",
     {"Y", "", "Kings County", "New York", "", "", "", "", "", ""}},
    {"empty city falls through",
     R"({"display_name":"Z","address":{"city":"","village":"Vill","region":"","county":"C"}})",
     {"Z", "Vill", "C", "", "", "", "", "", "", ""}},
    {"no address member", R"({"display_name":"Sea"})", {"Sea", "", "", "", "", "", "", "", "", ""}},
    {"members that are not text stay empty",
     R"({"display_name":7,"address":{"city":["a"],"postcode":12345}})",
     {"", "", "", "", "", "", "", "", "", ""}},
};

TEST(ReadReverseGeocodingAnswer, FillsTheItemWithCityAndRegionFallbacks) {
    for (const AnswerRow& row : kAnswers) {
        SCOPED_TRACE(row.what);
        const TGeocodingRequest result = ReadReverseGeocodingAnswer(QByteArray(row.body));
        // ASSERT inside the loop returns from the whole test, so a row with no item hides every
        // row after it.
        ASSERT_EQ(result.Items.size(), 1);
        const TGeocodingItem& item = result.Items.first();
        EXPECT_EQ(item.Address, row.item.Address);
        EXPECT_EQ(item.City, row.item.City);
        EXPECT_EQ(item.Region, row.item.Region);
        EXPECT_EQ(item.Province, row.item.Province);
        EXPECT_EQ(item.PostalCode, row.item.PostalCode);
        EXPECT_EQ(item.CountryCode, row.item.CountryCode);
        EXPECT_EQ(item.Country, row.item.Country);
        EXPECT_TRUE(item.ProvinceCode.isEmpty());
        EXPECT_TRUE(item.RegionCode.isEmpty());
        EXPECT_TRUE(item.District.isEmpty());
    }
}

// An error member sets ErrorMessage, whether it is a plain string or an object carrying a message.
// The other bodies are empty, blank, HTML, cut-off JSON, an array or null, and for these the test
// only requires status "error" and no items.
TEST(ReadReverseGeocodingAnswer, GivesNoItemForErrorsAndNonAnswers) {
    const struct {
        const char* body;
        const char* message; // what ErrorMessage holds, when it is the service's
    } rows[] = {
        {R"({"error":"Unable to geocode"})", "Unable to geocode"},
        {R"({"error":{"code":400,"message":"Parameter 'lat' must be a number"}})",
         "Parameter 'lat' must be a number"},
        {"", nullptr},
        {"  \r\n", nullptr},
        {"<html>Bad Gateway</html>", nullptr},
        {R"({"display_name":"cut off)", nullptr},
        {R"([{"display_name":"x"}])", nullptr},
        {"null", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        const TGeocodingRequest result = ReadReverseGeocodingAnswer(QByteArray(row.body));
        EXPECT_TRUE(result.Items.isEmpty());
        EXPECT_EQ(result.Status, "error");
        if (row.message) {
            EXPECT_EQ(result.ErrorMessage, row.message);
        }
    }
}

TEST(GeocodingItemLines, LabelsEveryFieldAndKeepsEmptyOnesWithTheirBlank) {
    TGeocodingItem item{"A", "B", "C", "D", "", "F", "G", "H", "", ""};
    // The rule line is 44 hyphens. Empty fields still give their label with the trailing blank, so
    // every item becomes exactly ten lines.
    EXPECT_EQ(GeocodingRuleLine(), QString(44, '-'));
    EXPECT_EQ(GeocodingItemLines(item),
              QStringList({"ADDR: A", "CITY: B", "REGN: C", "PROV: D", "STATE: ", "PCOD: F",
                           "CCOD: G", "Country: H", "RCOD: ", "DIST: "}));
}

} // namespace
