/*
 * Checks the form's GPS serial link end to end through GpsFixture. It covers what opening, closing
 * and failing to open the port do to the controls, the status panel and the log, how the baud and
 * port combos feed the port, and how received bytes become NMEA lines. Tests either call the
 * form's handlers directly or write to the pseudo-terminal gps and wait for the receive event.
 * GpsRxBuffer is global and holds text received but not yet ended by CR LF; it outlives closing
 * the port. Tests that inspect sentences call LogGps, then ClearLog just before the step under
 * test, and the log lists expected after Receive end with GpsFixture::kSentinel.
 */
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStringList>
#include <gtest/gtest.h>

#include "gps/GpsFixture.h"
#include "gps/NmeaAssembler.h"
#include "platform/controls/Shape.h"

namespace {

// The time field 123519.47 appears on the time label as 12:35:19.470.
const std::string kGga = "$GPGGA,123519.47,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*6A";
// A satellite-view sentence: it is logged but leaves the time label alone.
const std::string kGsv = "$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74";

using GpsLink = GpsFixture;

// Converts the lines, in order, to the QStringList form LogTexts() returns, so a whole log
// compares in one EXPECT_EQ.
QStringList Texts(std::initializer_list<std::string> lines) {
    QStringList texts;
    for (const std::string& line : lines)
        texts << QString::fromStdString(line);
    return texts;
}

// Before any opening the panel reads inactive, the baud combo holds 16 rates with br4800 selected,
// and the reset button, the time label and the grid-square group are all off.
TEST_F(GpsLink, AtStartThePortIsClosedAndBaudIs4800) {
    EXPECT_EQ(Panel(1), "GPS: Inactive");
    EXPECT_EQ(form->GpsSerBaudRateCombo->count(), 16);
    EXPECT_EQ(form->GpsSerBaudRateCombo->currentIndex(), br4800);
    // The item text is the enumerator's name, not a number; the typed-text case below is matched
    // against such names.
    EXPECT_EQ(form->GpsSerBaudRateCombo->currentText(), "br4800");
    EXPECT_FALSE(form->GpsSerResetButton->isEnabled());
    EXPECT_TRUE(form->GpsTimeLabel->isHidden());
    EXPECT_TRUE(form->GridSqGroup->isHidden());
}

// Opening flips each control: reset becomes usable, the port and baud combos lock, the time and
// grid displays appear, and exactly one log line names the opened port.
TEST_F(GpsLink, OpeningShowsThePortStateAndLogsIt) {
    ClearLog();
    OpenGpsPort();
    const QString name = gps->SlavePath();
    EXPECT_EQ(Panel(1), "GPS: " + name + " Active");
    EXPECT_TRUE(form->GpsSerResetButton->isEnabled());
    EXPECT_FALSE(form->GpsSerPortCombo->isEnabled());
    EXPECT_FALSE(form->GpsSerBaudRateCombo->isEnabled());
    EXPECT_FALSE(form->GpsTimeLabel->isHidden());
    EXPECT_FALSE(form->GridSqGroup->isHidden());
    EXPECT_EQ(LogTexts(), QStringList{"GPS: " + name + " opened."});
    EXPECT_EQ(form->GpsSerComm->Baudrate(), br4800);
}

// Closing undoes each change opening made but does not repaint the lamp, which keeps the red set
// beforehand.
TEST_F(GpsLink, ResetClosesAndLeavesTheLampAsItWas) {
    OpenGpsPort();
    const QString name = gps->SlavePath();
    form->GpsLED->SetBrushColor(Qt::red);
    ClearLog();
    // click() goes through the button's signal; other tests call GpsSerResetButtonClick()
    // directly.
    form->GpsSerResetButton->click();
    EXPECT_FALSE(form->GpsSerComm->Active());
    EXPECT_EQ(Panel(1), "GPS: Inactive");
    EXPECT_FALSE(form->GpsSerResetButton->isEnabled());
    EXPECT_TRUE(form->GpsSerPortCombo->isEnabled());
    EXPECT_TRUE(form->GpsSerBaudRateCombo->isEnabled());
    EXPECT_TRUE(form->GpsTimeLabel->isHidden());
    EXPECT_TRUE(form->GridSqGroup->isHidden());
    EXPECT_EQ(form->GpsLED->BrushColor(), QColor(Qt::red));
    EXPECT_EQ(LogTexts(), QStringList{"GPS: " + name + " closed."});
}

// An unopenable name produces one log line and no entry in errors, and the controls stay in their
// closed state.
TEST_F(GpsLink, APortThatCannotBeOpenedIsLoggedAndChangesNothing) {
    ClearLog();
    form->GpsSerPortCombo->setEditText("/dev/zorv-no-such-port");
    // The port handler opens whatever name the combo's edit text holds.
    form->GpsSerPortComboChange();
    EXPECT_FALSE(form->GpsSerComm->Active());
    EXPECT_EQ(LogTexts(), QStringList{"Unable to open GPS COM port"});
    EXPECT_EQ(Panel(1), "GPS: Inactive");
    EXPECT_TRUE(form->GpsSerPortCombo->isEnabled());
    EXPECT_FALSE(form->GpsSerResetButton->isEnabled());
    EXPECT_TRUE(errors.isEmpty());
}

// The baud handler sets the rate on the closed port at once, and that rate survives opening.
TEST_F(GpsLink, BaudChoiceIsAppliedAndTheNextOpeningUsesIt) {
    form->GpsSerBaudRateCombo->setCurrentIndex(br9600);
    form->GpsSerBaudRateComboChange();
    EXPECT_EQ(form->GpsSerComm->Baudrate(), br9600);
    OpenGpsPort();
    EXPECT_EQ(form->GpsSerComm->Baudrate(), br9600);
}

TEST_F(GpsLink, BaudTextMatchingNoEntryKeepsTheLastValidRate) {
    form->GpsSerBaudRateCombo->setCurrentIndex(br19200);
    form->GpsSerBaudRateComboChange();
    // What the combo holds after the operator typed a name that is no entry.
    form->GpsSerBaudRateCombo->setCurrentIndex(-1);
    // "br19201" matches no entry name, so the change handler finds no rate and br19200 from the
    // previous change stays on the port.
    form->GpsSerBaudRateCombo->setEditText("br19201");
    form->GpsSerBaudRateComboChange();
    EXPECT_EQ(form->GpsSerComm->Baudrate(), br19200);
    OpenGpsPort();
    EXPECT_EQ(form->GpsSerComm->Baudrate(), br19200);
}

TEST_F(GpsLink, NoValidBaudChoiceFromTheStartOpensAt4800) {
    // A stored rate that names no entry leaves the combo without a selection.
    form->GpsSerBaudRateCombo->setCurrentIndex(-1);
    // With index -1 at opening, the port falls back to br4800.
    OpenGpsPort();
    EXPECT_EQ(form->GpsSerComm->Baudrate(), br4800);
}

// Dropping the list down replaces its items with the names from TVaComm::GetComPortNames, sorted
// ignoring case, while keeping the typed text and opening nothing.
TEST_F(GpsLink, DropDownListsPortsSortedWithoutTouchingTheText) {
    form->GpsSerPortCombo->setEditText("/dev/ttyTyped");
    form->GpsSerPortComboDropDown();
    form->GpsSerPortComboDropDown(); // a second drop-down does not add twice
    QStringList items;
    for (int i = 0; i < form->GpsSerPortCombo->count(); ++i)
        items << form->GpsSerPortCombo->itemText(i);
    QStringList expected;
    TVaComm::GetComPortNames(expected);
    expected.sort(Qt::CaseInsensitive);
    EXPECT_EQ(items, expected);
    EXPECT_EQ(form->GpsSerPortCombo->currentText(), "/dev/ttyTyped");
    EXPECT_FALSE(form->GpsSerComm->Active());
}

// Two sentences in one received chunk are each processed, in order, within that one event.
TEST_F(GpsLink, SentencesInOneEventAreHandledThenLogged) {
    OpenGpsPort();
    LogGps();
    ClearLog();
    Receive(kGga + "\r\n" + kGsv + "\r\n");
    // The GGA line is handled first (its time goes to the label), then logged;
    // the satellite list is only logged. No log text carries the line end.
    EXPECT_EQ(LogTexts(), Texts({kGga, kGsv, GpsFixture::kSentinel}));
    // Shows the GGA was handled, not only logged.
    EXPECT_EQ(form->GpsTimeLabel->text(), "GPS: 12:35:19.470");
}

TEST_F(GpsLink, ReceivedTextIsCutIntoLinesOnlyAtCrLf) {
    OpenGpsPort();
    LogGps();
    ClearLog();
    // A sentence split over several events is handled once its CR LF arrives.
    gps->Write(kGga.substr(0, 20));
    // WaitFor polls until the receive event has added all 20 bytes to GpsRxBuffer; with no line
    // end nothing may be logged yet.
    ASSERT_TRUE(WaitFor([] { return GpsRxBuffer.size() == 20; }));
    gps->Write(kGga.substr(20) + "\r");
    // A CR on its own still ends nothing: the sentence waits for its LF.
    ASSERT_TRUE(WaitFor([] { return GpsRxBuffer.ends_with("\r"); }));
    EXPECT_TRUE(LogTexts().isEmpty());
    // The leading LF completes the CR LF that ends kGga. Of the rest, blank lines, $GNGGA,
    // lower-case $gpgga, $PUBX and the tail without a $ are not handed on, and the GSA line is
    // trimmed.
    Receive("\n"
            "\r\n\r\n"                         // blank lines from the receiver
            "  $GPGSA,A,3,04,05,,09*38 \t\r\n" // blanks around the sentence
            "$GNGGA,1,2\r\n$gpgga,3\r\n"       // other talkers and letter case
            "$PUBX,00,x\r\n"                   // proprietary
            "$GPZDA,1\n$GPZDA,2\r\n"           // LF alone is no line end
            "5.4,M,46.9,M,,*47\r\n");          // the tail of a sentence
    EXPECT_EQ(LogTexts(),
              Texts({kGga, "$GPGSA,A,3,04,05,,09*38", "$GPZDA,1", GpsFixture::kSentinel}));
    // The LF inside the one line handed on breaks it in the memo.
    const QStringList lines = LogLines();
    EXPECT_EQ(lines.at(lines.size() - 2), "$GPZDA,2");
    // Every chunk ended with CR LF, so nothing is left pending.
    EXPECT_TRUE(GpsRxBuffer.empty());
}

// Without LogGps, sentences are still handled (the label changes) but write nothing to the log.
TEST_F(GpsLink, WithoutGpsLoggingSentencesLeaveNoTrace) {
    OpenGpsPort();
    ClearLog();
    gps->Write(kGga + "\r\n" + kGsv + "\r\n");
    ASSERT_TRUE(WaitFor([&] { return form->GpsTimeLabel->text() == "GPS: 12:35:19.470"; }));
    // The label shows the GGA was handled; the 50 ms wait lets the GSV after it run too, so its
    // silence is checked as well.
    QTest::qWait(50);
    EXPECT_TRUE(LogLines().isEmpty());
}

// Pending text survives the close: 30 bytes of kGga stay in GpsRxBuffer, reopening with the
// unchanged combo text keeps them, and the rest of the sentence joins them into one whole kGga.
TEST_F(GpsLink, PartialSentenceWaitsAcrossCloseAndReopen) {
    OpenGpsPort();
    LogGps();
    gps->Write(kGga.substr(0, 30));
    ASSERT_TRUE(WaitFor([] { return GpsRxBuffer.size() == 30; }));
    form->GpsSerResetButtonClick();
    ASSERT_FALSE(form->GpsSerComm->Active());
    EXPECT_EQ(GpsRxBuffer, kGga.substr(0, 30));
    form->GpsSerPortComboChange(); // the same name again
    ASSERT_TRUE(form->GpsSerComm->Active());
    ClearLog();
    Receive(kGga.substr(30) + "\r\n");
    EXPECT_EQ(LogTexts(), Texts({kGga, GpsFixture::kSentinel}));
}

// 200 GGA lines ended by LF alone never form a line; the pending text is cut so GpsRxBuffer stays
// within kGpsPendingLimit, with the newest copy at its end.
TEST_F(GpsLink, ReceiverEndingLinesWithLfAloneDoesNotGrowTheBuffer) {
    OpenGpsPort();
    LogGps();
    std::string lfOnly;
    for (int i = 0; i < 200; ++i)
        lfOnly += kGga + "\n";
    gps->Write(lfOnly);
    ASSERT_TRUE(WaitFor([] { return GpsRxBuffer.ends_with(kGga + "\n"); }));
    EXPECT_LE(GpsRxBuffer.size(), kGpsPendingLimit);
    // Once the receiver ends a line properly, assembly goes on.
    ClearLog();
    // The first CR LF ends the cut text as one line, handed on or not depending on where the cut
    // fell, so only the last two log texts are compared.
    Receive("\r\n" + kGsv + "\r\n");
    EXPECT_EQ(LogTexts().mid(LogTexts().size() - 2), Texts({kGsv, GpsFixture::kSentinel}));
}

// A sentence already waiting in the port is processed by the close before the closing is logged,
// so the sentence comes first in the log.
TEST_F(GpsLink, SentenceArrivingWhileClosingIsHandledBeforeTheCloseLine) {
    OpenGpsPort();
    LogGps();
    ClearLog();
    gps->Write(kGsv + "\r\n");
    // No event loop pass: the close itself runs the waiting receive event.
    QTest::qSleep(50);
    form->GpsSerResetButtonClick();
    EXPECT_EQ(LogTexts(), Texts({kGsv, "GPS: " + gps->SlavePath().toStdString() + " closed."}));
}

} // namespace
