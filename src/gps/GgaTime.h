#pragma once
// GPS time of day from a GGA sentence, the date it belongs to, and the texts
// and radio clock commands made from it. Every value is used as stored in the 16-bit clock record,
// so a part that is not a number (-10000) reads 55536, or 31072 as milliseconds.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/SystemTime.h"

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

// How long an RMC's date goes on serving the GGA times after the RMC was
// handled. Receivers send their fix sentences once a second (some several
// times a second, a few every other second), RMC before GGA or after it, so a
// GGA meets an RMC at most a second or two older than itself; a lost or
// damaged RMC and the window thread held up (the radio's 1.3 s of switch-on
// waits) still fit. Short enough that the RMC and the GGA always stand
// seconds apart, where the nearest date is never in doubt.
inline constexpr std::uint64_t kRmcDateFreshMs = 5000;

// The UTC date and time of an RMC sentence that vouches for its date: status
// "A" (field 2), a time hhmmss with up to three decimals that is a real time
// of day (field 1), a date ddmmyy that is a real date, year 2000 + yy (field
// 9), and a checksum that is right or absent. Nothing for any other sentence.
// The day of the week is left 0.
std::optional<SYSTEMTIME> ReadRmcDateTime(std::string_view sentence);

// The date and time of the last RMC that vouched for its date, and when it was
// handled on the tick clock (milliseconds that setting the PC clock does not
// move).
class RmcDateAnchor {
public:
    // Keeps the date and time of `sentence` when ReadRmcDateTime gives one;
    // any other sentence leaves the anchor as it was.
    void Note(std::string_view sentence, std::uint64_t tickMs);
    // The kept date and time, when noted at most kRmcDateFreshMs before `tickMs`.
    std::optional<SYSTEMTIME> Fresh(std::uint64_t tickMs) const;
    void Forget();

private:
    std::optional<SYSTEMTIME> dateTime_;
    std::uint64_t notedMs_ = 0;
};

// Puts the GGA time of day in `record` on its date. The receiver's own date
// wins: with a fresh anchor, the time goes on the anchor's date, the day
// before or the day after, whichever lies nearest the anchor's date and time,
// so a PC clock days off or half a day off costs nothing. Without one, the
// PC's UTC time takes the anchor's place (PlaceGgaTimeOnNearestDate).
void PlaceGgaTimeOnDate(SYSTEMTIME& record, const SYSTEMTIME& pcUtc, const RmcDateAnchor& anchor,
                        std::uint64_t tickMs);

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
