/*
 * Drives the window's GPRMC handling through the GpsFixture form and checks what each sentence
 * leaves on screen and in the log: the latitude and longitude edits, the grid-square label, the
 * two grid edits, and whether reverse geocoding is enabled. SetUp turns GPS logging on and empties
 * the log, and Feed empties it again before each sentence, so every Shown holds only that
 * sentence's lines. Feed calls ProcessGPRMC_Sentence directly, so its logs lack the echo of the
 * sentence that ProcessGpsSentence writes after the handler's lines. Expected coordinates are
 * 32-bit float results widened to double.
 */
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <gtest/gtest.h>

#include "gps/GpsFixture.h"
#include "platform/controls/LabeledEdit.h"

namespace {

// 4807.038 N is 48 degrees plus 7.038 minutes, 48 + 7.038/60 = 48.1173; 01131.000 E is 11 + 31/60
// = 11.51667. The Maidenhead square of that point is JN58sc.
const std::string kMunich =
    "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*07";
// The coordinates are printed with fifteen significant digits, trailing zeros dropped:
// 48.1173019409180 becomes 48.117301940918.
const std::string kMunichPositionLine =
    "ProcessGPRMC_Sentence: 48.117301940918, 11.5166664123535  |  JN58sc";
// 2254.400 S and 04310.300 W give 22 + 54.4/60 and 43 + 10.3/60, both negated: -22.90667 and
// -43.17167, square GG87jc.
const std::string kRio = "$GPRMC,081500,A,2254.400,S,04310.300,W,000.0,000.0,020325,,,A*75";
// Status V with empty position fields, so no position.
const std::string kVoid = "$GPRMC,123519,V,,,,,,,230394,,,N*51";
// What the handler logs for a sentence that yields no position.
const std::string kNoPositionLine = "ProcessGPRMC_Sentence: 0, 0  |  Unknown";

class Position : public GpsFixture {
protected:
    void SetUp() override {
        GpsFixture::SetUp();
        // With no argument this turns GPS logging on; the MSG and position lines expected below
        // depend on it.
        LogGps();
        ClearLog();
    }

    // What one sentence leaves behind: the displays and the log lines it wrote.
    struct Shown {
        // Each display's text right after the sentence; geocode is whether RevGeoButton is
        // enabled.
        QString gridLabel, myGrid, logbookGrid, latitude, longitude;
        bool geocode;
        QStringList log;
    };
    Shown Feed(const std::string& sentence) {
        ClearLog();
        form->ProcessGPRMC_Sentence(sentence);
        return {form->GridLabel->text(),
                form->MyGridEdit->Text(),
                form->LogbookGridEdit->Text(),
                form->MyLatitudeEdit->Text(),
                form->MyLongitudeEdit->Text(),
                form->RevGeoButton->isEnabled(),
                LogTexts()};
    }
};

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

TEST_F(Position, FixShowsPositionGridSquareAndEnablesGeocode) {
    // The full entry point rather than Feed, so the sentence's echo line is written too.
    form->ProcessGpsSentence(kMunich);
    EXPECT_EQ(form->MyLatitudeEdit->Text(), "48.117302");
    EXPECT_EQ(form->MyLongitudeEdit->Text(), "11.516666");
    EXPECT_EQ(form->GridLabel->text(), "JN58sc");
    EXPECT_EQ(form->MyGridEdit->Text(), "JN58sc");
    EXPECT_EQ(form->LogbookGridEdit->Text(), "JN58sc");
    EXPECT_TRUE(form->RevGeoButton->isEnabled());
    // The coordinate kept for geocoding holds the float values widened, with no elevation, since
    // RMC carries no altitude.
    EXPECT_EQ(GeocodeCoordinate.Latitude, 48.11730194091797);
    EXPECT_EQ(GeocodeCoordinate.Longitude, 11.516666412353516);
    EXPECT_EQ(GeocodeCoordinate.Elevation, 0);
    EXPECT_FALSE(GeocodeCoordinate.HasElevation);
    // The handler's lines stand before the sentence's own.
    EXPECT_EQ(LogTexts(), (QStringList{Q("MSG: " + kMunich), Q(kMunichPositionLine), Q(kMunich)}));
    // The same sentence again changes nothing and writes only the sentence.
    ClearLog();
    // A repeat of the previous sentence runs no position handling: no MSG or position line, and
    // the label keeps JN58sc.
    form->ProcessGpsSentence(kMunich);
    EXPECT_EQ(LogTexts(), QStringList{Q(kMunich)});
    EXPECT_EQ(form->GridLabel->text(), "JN58sc");
}

TEST_F(Position, SouthAndWestAreNegative) {
    Shown s = Feed(kRio);
    EXPECT_EQ(s.latitude, "-22.906666");
    EXPECT_EQ(s.longitude, "-43.171665");
    EXPECT_EQ(s.gridLabel, "GG87jc");
    EXPECT_EQ(s.log.last(),
              "ProcessGPRMC_Sentence: -22.906665802002, -43.1716651916504  |  GG87jc");
}

// The displays through a run of sentences, row by row as the operator sees them.
TEST_F(Position, DisplaysFollowTheFixStatus) {
    // The first row overwrites this with Unknown, so a no-position sentence clears a loaded grid
    // as well.
    form->LogbookGridEdit->SetText("FN31pr"); // as the settings loaded it
    struct Row {
        std::string sentence;
        const char *gridLabel, *myGrid, *logbookGrid;
        bool geocode;
        QStringList log;
    };
    const std::string twelveFields =
        "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A";
    const std::string badLatitude =
        "$GPRMC,123519,A,48#7.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*6A";
    // Each row's state follows from the rows before it. A sentence repeated straight after itself
    // writes no log; after a no-position sentence the label then reads UNK while the edits keep
    // Unknown. A failed coordinate field also shows UNK but keeps the previous grid edits. Only
    // the status V sentence disables geocoding; the twelve-field sentence leaves it as the Munich
    // row set it.
    const std::vector<Row> rows = {
        {kVoid, "Unknown", "Unknown", "Unknown", false, {Q("MSG: " + kVoid), Q(kNoPositionLine)}},
        {kVoid, "UNK", "Unknown", "Unknown", false, {}},
        {kMunich,
         "JN58sc",
         "JN58sc",
         "JN58sc",
         true,
         {Q("MSG: " + kMunich), Q(kMunichPositionLine)}},
        {kMunich, "JN58sc", "JN58sc", "JN58sc", true, {}},
        {badLatitude, "UNK", "JN58sc", "JN58sc", true, {"GPRMC: failed float: 48#7.038"}},
        {twelveFields,
         "Unknown",
         "Unknown",
         "Unknown",
         true,
         {Q("MSG: " + twelveFields), Q(kNoPositionLine)}},
        {twelveFields, "UNK", "Unknown", "Unknown", true, {}},
        {kRio,
         "GG87jc",
         "GG87jc",
         "GG87jc",
         true,
         {Q("MSG: " + kRio), Q("ProcessGPRMC_Sentence: "
                               "-22.906665802002, "
                               "-43.1716651916504  |  "
                               "GG87jc")}},
        {kVoid, "Unknown", "Unknown", "Unknown", false, {Q("MSG: " + kVoid), Q(kNoPositionLine)}},
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Row& row = rows[i];
        Shown s = Feed(row.sentence);
        // Names the row in any failure of the checks below.
        SCOPED_TRACE("row " + std::to_string(i) + ": " + row.sentence);
        EXPECT_EQ(s.gridLabel, row.gridLabel);
        EXPECT_EQ(s.myGrid, row.myGrid);
        EXPECT_EQ(s.logbookGrid, row.logbookGrid);
        EXPECT_EQ(s.geocode, row.geocode);
        EXPECT_EQ(s.log, row.log);
    }
    // The position edits keep the last position.
    EXPECT_EQ(form->MyLatitudeEdit->Text(), "-22.906666");
}

TEST_F(Position, EveryPositionRewritesMyGridEvenWithTheSameSquare) {
    Feed(kMunich);
    form->LogbookGridEdit->SetText("typed");
    // This Feed is a repeat, so it logs nothing, yet the grid edits are still rewritten and the
    // typed value is lost.
    Shown s = Feed(kMunich);
    EXPECT_EQ(s.logbookGrid, "JN58sc");
    EXPECT_TRUE(s.log.isEmpty());
}

TEST_F(Position, FailedFieldKeepsThePreviousPositionAndLogsWithoutGpsLogging) {
    Feed(kMunich);
    const TMapsCoordinateRec before = GeocodeCoordinate;
    // With GPS logging off the failure line is still written, and nothing else.
    LogGps(false);
    // The latitude field is empty, so the logged field text is empty too.
    Shown s = Feed("$GPRMC,123519,A,,N,01131.000,E,022.4,084.4,230394,003.1,W,A*6A");
    EXPECT_EQ(s.log, QStringList{"GPRMC: failed float: "});
    EXPECT_EQ(s.gridLabel, "UNK");
    // The edits and the geocode coordinate keep Munich; only the label switches to UNK.
    EXPECT_EQ(s.latitude, "48.117302");
    EXPECT_EQ(GeocodeCoordinate.Latitude, before.Latitude);
    s = Feed("$GPRMC,123519,A,4807.038,N,0113x.000,E,022.4,084.4,230394,003.1,W,A*6A");
    EXPECT_EQ(s.log, QStringList{"GPRMC: failed float: 0113x.000"});
}

TEST_F(Position, FieldBeyondFloatRangeCountsAsFailed) {
    // 1e39 exceeds the largest 32-bit float, about 3.4e38, so the longitude fails. Status A has
    // already enabled geocoding, while the latitude edit stays empty because nothing was stored.
    Shown s = Feed("$GPRMC,123519,A,4807.038,N,1e39,E,022.4,084.4,230394,003.1,W,A*6A");
    EXPECT_EQ(s.log, QStringList{"GPRMC: failed float: 1e39"});
    EXPECT_TRUE(s.geocode);
    EXPECT_EQ(s.latitude, "");
}

TEST_F(Position, OutOfRangePositionGivesErrorAndIsStillStored) {
    // 9500.000 reads as 95 degrees, beyond 90: the position is stored and shown, but no grid
    // square can be formed and all three grid displays read ERROR.
    Shown s = Feed("$GPRMC,123519,A,9500.000,N,01131.000,E,022.4,084.4,230394,003.1,W,A*6A");
    EXPECT_EQ(s.latitude, "95.000000");
    EXPECT_EQ(s.gridLabel, "ERROR");
    EXPECT_EQ(s.myGrid, "ERROR");
    EXPECT_EQ(s.logbookGrid, "ERROR");
    EXPECT_TRUE(s.geocode);
    EXPECT_EQ(GeocodeCoordinate.Latitude, 95.0);
    EXPECT_EQ(s.log.last(), "ProcessGPRMC_Sentence: 95, 11.5166664123535  |  ERROR");
}

// NMEA writes "." on every receiver; only the log follows the locale.
TEST_F(Position, CommaDecimalSeparatorStillGivesThePosition) {
    // Restored before the checks, so the German default does not outlive this sentence.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    Shown s = Feed(kMunich);
    QLocale::setDefault(saved);
    // Only the log line uses the locale's comma; the edits keep a point.
    EXPECT_EQ(s.log, (QStringList{Q("MSG: " + kMunich),
                                  "ProcessGPRMC_Sentence: 48,117301940918, 11,5166664123535  |  "
                                  "JN58sc"}));
    EXPECT_EQ(s.gridLabel, "JN58sc");
    EXPECT_TRUE(s.geocode);
    EXPECT_EQ(s.latitude, "48.117302");
    EXPECT_EQ(s.myGrid, "JN58sc");
    EXPECT_EQ(s.logbookGrid, "JN58sc");
    EXPECT_EQ(GeocodeCoordinate.Latitude, double(48.11730194091797f));
}

TEST_F(Position, StatusOtherThanExactlyAGivesNoPosition) {
    // Munich is fed first each time, so the check shows a prior position being replaced by
    // Unknown; lower-case a and a leading blank both count as not A.
    for (const char* status : {"V", "a", " A"}) {
        Feed(kMunich);
        Shown s = Feed("$GPRMC,123519," + std::string(status) +
                       ",4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*6A");
        EXPECT_EQ(s.myGrid, "Unknown") << status;
        EXPECT_FALSE(s.geocode) << status;
    }
}

TEST_F(Position, HiddenTestButtonFeedsItsEditWithoutTheSentenceLine) {
    ASSERT_EQ(form->LabeledEdit2->Text(), "ABC");
    // Feeds LabeledEdit2's text to the handler: ABC has one field, so there is no position, and
    // the log holds MSG and the no-position line without the sentence echo.
    form->Button2Click();
    EXPECT_EQ(LogTexts(), (QStringList{"MSG: ABC", Q(kNoPositionLine)}));
    EXPECT_EQ(form->MyGridEdit->Text(), "Unknown");
    EXPECT_FALSE(form->RevGeoButton->isEnabled());
}

} // namespace
