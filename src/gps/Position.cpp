// Position and grid square from RMC sentences: the position edits, the grid
// square in its three places, the point for reverse geocoding and the
// "Geocode" button, and a log entry for every change of the grid square.
#include <QLabel>
#include <QLocale>
#include <QPushButton>

#include "app/TForm1.h"
#include "gps/FloatText.h"
#include "gps/GgaTime.h"
#include "gps/GridSquare.h"
#include "gps/NmeaCoordinate.h"
#include "gps/RmcPosition.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/system/SystemClock.h"

namespace {
// The user's decimal separator as one 8-bit character; '\0' (matching
// nothing) for a locale whose separator has no single-byte form.
char LocaleDecimalSeparator() {
    const QByteArray separator = QLocale().decimalPoint().toLocal8Bit();
    return separator.size() == 1 ? separator[0] : '\0';
}

QString FromLocal8Bit(const std::string& text) {
    return QString::fromLocal8Bit(text.data(), qsizetype(text.size()));
}

void SetCaption(QLabel* label, const QString& text) {
    label->setText(text);
    label->adjustSize(); // the label is as wide as its text
}
} // namespace

void TForm1::ProcessGPRMC_Sentence(const std::string& sentence) {
    // The date of a valid fix dates the GGA times that follow or precede it.
    RmcDate.Note(sentence, GetTickCount64());
    // NMEA writes its numbers with "." on every receiver; the log shows them
    // the way the operator's system writes numbers.
    const char separator = LocaleDecimalSeparator();
    const RmcPosition reading = ReadRmcPosition(sentence, '.');
    std::string gridSquare = "Unknown";
    double latitude = 0;
    double longitude = 0;
    SetCaption(GridLabel, QStringLiteral("UNK"));

    switch (reading.outcome) {
    case RmcOutcome::OtherForm:
        break;
    case RmcOutcome::NotValid:
        RevGeoButton->setEnabled(false);
        break;
    case RmcOutcome::FieldFailed:
        RevGeoButton->setEnabled(true);
        WriteCommLog(lsSystem, lkInfo, "GPRMC: failed float: " + reading.failedField);
        return;
    case RmcOutcome::Position:
        RevGeoButton->setEnabled(true);
        latitude = reading.latitude;
        longitude = reading.longitude;
        MyLatitudeEdit->SetText(FromLocal8Bit(FormatLatitudeText(latitude)));
        MyLongitudeEdit->SetText(FromLocal8Bit(FormatLongitudeText(longitude)));
        GeocodeCoordinate = CreateCoordinate(latitude, longitude);
        gridSquare = LatLonToGridSquare(latitude, longitude);
        SetCaption(GridLabel, FromLocal8Bit(gridSquare));
        LogbookGridEdit->SetText(FromLocal8Bit(gridSquare));
        break;
    }

    if (MyGridEdit->Text().toLocal8Bit().toStdString() != gridSquare) {
        WriteCommLog(lsGps, lkAlert, "MSG: " + sentence);
        const QString shown = FromLocal8Bit(gridSquare);
        MyGridEdit->SetText(shown);
        LogbookGridEdit->SetText(shown);
        SetCaption(GridLabel, shown);
        WriteCommLog(lsGps, lkInfo,
                     "ProcessGPRMC_Sentence: " + FloatToStr(latitude, separator) + ", " +
                         FloatToStr(longitude, separator) + "  |  " + gridSquare);
    }
}

void TForm1::Button2Click() {
    ProcessGPRMC_Sentence(LabeledEdit2->Text().toLocal8Bit().toStdString());
}
