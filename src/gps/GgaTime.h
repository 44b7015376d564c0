#pragma once
// GPS time of day from a GGA sentence, the date it belongs to, and the texts
// and radio clock commands made from it. Every value is used as stored in the 16-bit clock record,
// so a part that is not a number (-10000) reads 55536, or 31072 as milliseconds.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "gps/GpsBuildDate.h"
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
// of day (field 1), a date ddmmyy that is a real date (field 9), and a
// checksum that is right or absent. Nothing for any other sentence. The
// two-digit year is read in the GPS era, which began in 1980: 80-99 are
// 1980-1999, 00-79 are 2000-2079; no week rollover is undone here
// (PlaceGgaTimeOnDate does that). The day of the week is left 0.
std::optional<SYSTEMTIME> ReadRmcDateTime(std::string_view sentence);

// Moves a receiver's date by whole 1024-week steps into the 1024 weeks that
// begin on `baseDay` (days since 1970-01-01): [baseDay, baseDay + 7168 days).
// Whole weeks keep the weekday, which the record then carries; the time of
// day stays. A date that is not a real date is left as it is.
void MoveIntoGpsWeeks(SYSTEMTIME& date, std::int64_t baseDay);

// The date and time of the last RMC that vouched for its date, as the
// receiver sent it, and when it was handled on the tick clock (milliseconds
// that setting the PC clock does not move). Whether that date is past the
// receiver's rollover is decided where the PC's date is known
// (PlaceGgaTimeOnDate).
class RmcDateAnchor {
public:
    // `baseDay`: the first day of the 1024 weeks that its dates are moved
    // into when they are moved (the window's anchor uses kGpsBaseDay).
    explicit RmcDateAnchor(std::int64_t baseDay) : baseDay_(baseDay) {}
    // Keeps the date and time of `sentence` when ReadRmcDateTime gives one;
    // any other sentence leaves the anchor as it was.
    void Note(std::string_view sentence, std::uint64_t tickMs);
    // The kept date and time, when noted at most kRmcDateFreshMs before `tickMs`.
    std::optional<SYSTEMTIME> Fresh(std::uint64_t tickMs) const;
    std::int64_t BaseDay() const { return baseDay_; }
    void Forget();

private:
    std::int64_t baseDay_;
    std::optional<SYSTEMTIME> dateTime_;
    std::uint64_t notedMs_ = 0;
};

// Puts the GGA time of day in `record` on its date. The receiver's own date
// wins: with a fresh anchor, the time goes on the anchor's date, the day
// before or the day after, whichever lies nearest the anchor's date and time,
// so a PC clock days off or half a day off costs nothing. The anchor's date
// is taken as sent when it lies within a day of the PC's UTC date (the two
// clocks agree: nothing to correct, whatever the build date); further off, it
// is first moved into the anchor's 1024 weeks (MoveIntoGpsWeeks), undoing a
// rollover. Without a fresh anchor, the PC's UTC time takes its place
// (PlaceGgaTimeOnNearestDate).
void PlaceGgaTimeOnDate(SYSTEMTIME& record, const SYSTEMTIME& pcUtc, const RmcDateAnchor& anchor,
                        std::uint64_t tickMs);

// Tells the operator when the receiver's date stands in for a PC date days
// away: the PC's clock is wrong (a flat battery, a machine long off the
// network), and it is the receiver's date that the radio and an armed clock
// setting get. Said once, and again only when the PC's clock has moved a
// whole day or more from where it stood when last said, so a receiver
// reporting every second does not fill the log, however the clock jitters.
class ReceiverDateNotice {
public:
    // "GPS date YYYY-MM-DD used in place of the PC's date YYYY-MM-DD" when the
    // date of `placed` (the GGA time on its date) lies 2 or more days from the
    // PC's UTC date (the day next to it is the ordinary midnight case) and
    // the PC clock's offset from `placed` differs by a whole day or more from
    // the offset last said. Nothing otherwise, nor for a record that is no
    // date and time.
    std::optional<std::string> Check(const SYSTEMTIME& placed, const SYSTEMTIME& pcUtc);
    void Forget();

private:
    std::optional<std::int64_t> saidOffsetMs_;
};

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
