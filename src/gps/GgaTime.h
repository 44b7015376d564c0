#pragma once
// GPS time of day from a GGA sentence, the date it belongs to, and the texts
// and radio clock commands made from it. Every value is used as stored in the 16-bit clock record,
// so a part that is not a number (-10000) reads 55536, or 31072 as milliseconds.
#include <functional>
#include <string>
#include <string_view>

#include "platform/SystemTime.h"

// Two characters of text to an integer; the console's parser logs the text
// it cannot read and yields -10000.
using GgaIntParser = std::function<int(const std::string&)>;

// False when positions 8 and 9 (counting from 1 at the "$") read ",,": an
// empty time field followed by an empty latitude, a receiver without time yet.
bool GgaHasTime(std::string_view sentence);

// Overwrites the time of day of `record` from the sentence's time field (from
// position 8, counting from 1 at the "$", up to the next comma). Receivers
// write it as hhmmss followed by nothing, by "." alone, or by "." and one,
// two or three digits of fraction (tenths, hundredths, milliseconds); all of
// these are read as written. Any other field is read at the fixed positions
// of the hhmmss.ss form, with every part through `parse`: hours 8-9, minutes
// 10-11, seconds 12-13, 10 x the hundredths at 15-16. The date stays.
void ReadGgaTime(std::string_view sentence, SYSTEMTIME& record, const GgaIntParser& parse);

// The receiver sends a time of day without its date. Puts that time of day on
// the date next to the PC's (the day before, the same or the day after) that
// lies nearest the PC's UTC time `pcUtc`, so a sentence stamped just before
// midnight and handled just after it (or the reverse) lands on its own day.
// A time of day or a PC date out of range leaves `record` as it is.
void PlaceGgaTimeOnNearestDate(SYSTEMTIME& record, const SYSTEMTIME& pcUtc);

// "GPS: %02d:%02d:%02d.%03d" of the record's time of day.
std::string FormatGpsTimeText(const SYSTEMTIME& record);

// "GPS: 00:00:00.000 UNLOCKED." followed directly by the sentence.
std::string FormatGpsUnlockedText(std::string_view sentence);

// "UTC: %02d:%02d:%02d.%03d" or "LCL: ..." of a clock reading, ending in a
// line feed; `prefix` is "UTC" or "LCL".
std::string FormatClockLabelText(std::string_view prefix, const SYSTEMTIME& time);

// True when the radio clock is set from this GPS time: minute 15, second 0,
// and an hour that is a real hour of the day (an hour field that is not a
// number would otherwise put 55536 into the radio's time command).
bool IsRadioClockMoment(const SYSTEMTIME& gpsTime);

// "DT0%04d%02d%02d;" with the record's year, month and day.
std::string RadioDateCommand(const SYSTEMTIME& record);
// "DT1%02d%02d%02d;" with the record's hour, minute and second.
std::string RadioTimeCommand(const SYSTEMTIME& record);
