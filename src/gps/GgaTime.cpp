/*
 * Turns NMEA sentences from a GPS receiver into a dated UTC clock record and into the texts and
 * radio clock commands made from it. ReadGgaTime fills only the time of day. PlaceGgaTimeOnDate
 * then picks its date: from an RMC kept in an RmcDateAnchor (fed by Note) while Fresh still
 * returns it, otherwise from the PC's UTC clock. MoveIntoGpsWeeks shifts a receiver date that is
 * far from the PC's. ReceiverDateNotice compares the placed record with the PC clock to say when
 * the receiver's date stands in for it, and all day arithmetic goes through civil-calendar day
 * numbers.
 */
#include "gps/GgaTime.h"

#include <cstdio>
#include <cstdlib>

#include "gps/CivilDays.h"
#include "gps/CommaText.h"
#include "gps/NmeaAssembler.h"

namespace {
// The characters at `position` (from 1) onwards, fewer or none when the text
// ends first: a short sentence reads as a short or empty time part.
std::string Copy(std::string_view text, std::size_t position, std::size_t count) {
    // position counts from 1, and substr clips count at the end, so Copy("$GPGGA,12", 8, 2) gives
    // "12" and a position past the end gives an empty string.
    if (position - 1 >= text.size())
        return {};
    return std::string(text.substr(position - 1, count));
}
} // namespace

bool GgaHasTime(std::string_view sentence) {
    return Copy(sentence, 8, 2) != ",,";
}

namespace {
bool IsDigits(std::string_view text) {
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// hhmmss, then nothing or "." and up to three digits.
bool IsPlainTimeField(std::string_view field) {
    if (field.size() < 6 || !IsDigits(field.substr(0, 6)))
        return false;
    if (field.size() == 6)
        return true;
    // "123456." passes with an empty fraction, while "123456.1234" fails because the size limit of
    // 10 allows at most three fraction digits.
    return field[6] == '.' && field.size() <= 10 && IsDigits(field.substr(7));
}

constexpr std::int64_t kDayMs = 24 * 60 * 60 * 1000;

bool HasTimeOfDay(const SYSTEMTIME& t) {
    return t.wHour <= 23 && t.wMinute <= 59 && t.wSecond <= 59 && t.wMilliseconds <= 999;
}

std::int64_t TimeOfDayMs(const SYSTEMTIME& t) {
    // The 1000LL widens the sum to 64 bits before milliseconds are added; 23:59:59.999 gives
    // 86399999.
    return ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * 1000LL + t.wMilliseconds;
}

// Up to three digits of a fraction of a second as milliseconds.
int FractionDigitsMs(std::string_view digits) {
    int ms = 0;
    for (std::size_t i = 0; i < 3; ++i)
        ms = ms * 10 + (i < digits.size() ? digits[i] - '0' : 0);
    return ms;
}

int TwoDigits(std::string_view text, std::size_t at) {
    // Reads two characters without checks; ReadRmcDateTime calls it only after the date and time
    // fields have passed their digit tests.
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

bool IsRealDate(const SYSTEMTIME& t) {
    return ::IsRealDate(t.wYear, t.wMonth, t.wDay);
}

std::int64_t DayNumber(const SYSTEMTIME& t) {
    return DaysFromCivil(t.wYear, t.wMonth, t.wDay);
}

// Puts the date of day number `day` into the record, with its weekday.
void SetDate(SYSTEMTIME& record, std::int64_t day) {
    // The weekday is taken from the day number, not the date; for a negative day, day % 7 is
    // negative in C++, and adding 11 before the last % 7 keeps it in 0..6, so day -1 gives 3, a
    // Wednesday.
    const CivilDate date = CivilFromDays(day);
    record.wYear = static_cast<std::uint16_t>(date.year);
    record.wMonth = static_cast<std::uint16_t>(date.month);
    record.wDay = static_cast<std::uint16_t>(date.day);
    // 1970-01-01 was a Thursday; Sunday is 0.
    record.wDayOfWeek = static_cast<std::uint16_t>(((day % 7) + 11) % 7);
}

std::string IsoDate(const SYSTEMTIME& t) {
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.wYear, t.wMonth, t.wDay);
    return text;
}
} // namespace

void ReadGgaTime(std::string_view sentence, SYSTEMTIME& record, const GgaIntParser& parse) {
    // A sentence of seven characters or fewer gives an empty field, which fails the plain test and
    // falls through to the fixed positions.
    const std::string_view rest = sentence.size() > 7 ? sentence.substr(7) : std::string_view();
    const std::string_view field = rest.substr(0, rest.find(','));
    if (IsPlainTimeField(field)) {
        record.wHour = static_cast<std::uint16_t>(parse(std::string(field.substr(0, 2))));
        record.wMinute = static_cast<std::uint16_t>(parse(std::string(field.substr(2, 2))));
        record.wSecond = static_cast<std::uint16_t>(parse(std::string(field.substr(4, 2))));
        const std::string_view fraction = field.size() > 7 ? field.substr(7) : std::string_view();
        // Tenths, hundredths or milliseconds, by the number of digits.
        static constexpr int kScale[] = {0, 100, 10, 1};
        // The fraction's value is scaled by its digit count: "5" is 5 x 100 = 500 ms, "05" is 5 x
        // 10 = 50 ms, "050" is 50 x 1 = 50 ms.
        record.wMilliseconds = static_cast<std::uint16_t>(
            fraction.empty() ? 0 : kScale[fraction.size()] * parse(std::string(fraction)));
        return;
    }
    // Used for every other field layout: the hhmmss.ss positions are read even if the field is
    // shorter or holds other characters, and parse decides what each part yields.
    record.wHour = static_cast<std::uint16_t>(parse(Copy(sentence, 8, 2)));
    record.wMinute = static_cast<std::uint16_t>(parse(Copy(sentence, 10, 2)));
    record.wSecond = static_cast<std::uint16_t>(parse(Copy(sentence, 12, 2)));
    // Position 14, the point, is skipped, and ten times the two hundredths digits gives
    // milliseconds, so ".25" gives 250.
    record.wMilliseconds = static_cast<std::uint16_t>(10 * parse(Copy(sentence, 15, 2)));
}

void PlaceGgaTimeOnNearestDate(SYSTEMTIME& record, const SYSTEMTIME& pcUtc) {
    if (!HasTimeOfDay(record) || !HasTimeOfDay(pcUtc) || pcUtc.wMonth < 1 || pcUtc.wMonth > 12 ||
        pcUtc.wDay < 1 || pcUtc.wDay > 31)
        return;
    std::int64_t day = DayNumber(pcUtc);
    // Example: record 23:59:50.000 and PC 00:00:05.000 give a gap of 86385000 ms, over half a day,
    // so the record goes on the PC's previous date; a gap of exactly half a day keeps the PC's
    // date.
    const std::int64_t gap = TimeOfDayMs(record) - TimeOfDayMs(pcUtc);
    if (gap > kDayMs / 2)
        --day;
    else if (gap < -kDayMs / 2)
        ++day;
    SetDate(record, day);
}

std::optional<SYSTEMTIME> ReadRmcDateTime(std::string_view sentence) {
    const NmeaChecksumState checksum = CheckNmeaChecksum(sentence);
    if (checksum == NmeaChecksumState::Invalid)
        return std::nullopt;
    // Any checksum state other than Valid and Invalid leaves the sentence whole.
    if (checksum == NmeaChecksumState::Valid)
        sentence.remove_suffix(3); // "*hh", so a date in the last field reads too
    const std::vector<std::string> fields = SplitStrictCommaText(sentence);
    enum { Time = 1, Status = 2, Date = 9 };
    // Field 0 is the sentence's first word, so reading index 9 needs at least ten fields.
    if (fields.size() <= Date || fields[Status] != "A")
        return std::nullopt;
    const std::string& time = fields[Time];
    const std::string& date = fields[Date];
    if (!IsPlainTimeField(time) || date.size() != 6 || !IsDigits(date))
        return std::nullopt;
    SYSTEMTIME t;
    const int yy = TwoDigits(date, 4);
    // Years 80 to 99 map into the 1900s and 00 to 79 into the 2000s, so yy 94 gives 1994 and yy 25
    // gives 2025.
    t.wYear = static_cast<std::uint16_t>(yy >= 80 ? 1900 + yy : 2000 + yy);
    t.wMonth = static_cast<std::uint16_t>(TwoDigits(date, 2));
    t.wDay = static_cast<std::uint16_t>(TwoDigits(date, 0));
    t.wHour = static_cast<std::uint16_t>(TwoDigits(time, 0));
    t.wMinute = static_cast<std::uint16_t>(TwoDigits(time, 2));
    t.wSecond = static_cast<std::uint16_t>(TwoDigits(time, 4));
    t.wMilliseconds = static_cast<std::uint16_t>(
        FractionDigitsMs(time.size() > 7 ? std::string_view(time).substr(7) : std::string_view()));
    // Only the assembled date is checked: a ddmmyy with day 31 in month 02 runs into March in the
    // calendar round trip and so fails.
    if (!IsRealDate(t.wYear, t.wMonth, t.wDay) || !HasTimeOfDay(t))
        return std::nullopt;
    return t;
}

void MoveIntoGpsWeeks(SYSTEMTIME& date, std::int64_t baseDay) {
    if (!IsRealDate(date))
        return;
    const std::int64_t day = DayNumber(date);
    const std::int64_t sinceBase = day - baseDay;
    // Whole rollovers from the base, rounded down (also before the base).
    const std::int64_t rollovers =
        sinceBase / kGpsRolloverDays - (sinceBase % kGpsRolloverDays < 0 ? 1 : 0);
    // Example: sinceBase -7168 gives -1 with remainder 0, so one rollover back and the date moves
    // forward 7168 days onto the base day; sinceBase -1 also gives -1 and moves forward.
    SetDate(date, day - rollovers * kGpsRolloverDays);
}

void RmcDateAnchor::Note(std::string_view sentence, std::uint64_t tickMs) {
    if (std::optional<SYSTEMTIME> dateTime = ReadRmcDateTime(sentence)) {
        // Only a sentence that ReadRmcDateTime accepts replaces the kept date and restarts its
        // age.
        dateTime_ = dateTime;
        notedMs_ = tickMs;
    }
}

std::optional<SYSTEMTIME> RmcDateAnchor::Fresh(std::uint64_t tickMs) const {
    // A tick earlier than the note is refused before the unsigned subtraction could wrap; an age
    // of exactly kRmcDateFreshMs still counts.
    if (!dateTime_ || tickMs < notedMs_ || tickMs - notedMs_ > kRmcDateFreshMs)
        return std::nullopt;
    return dateTime_;
}

void RmcDateAnchor::Forget() {
    // notedMs_ is left as it is; Fresh tests dateTime_ first, so the old tick is never used.
    dateTime_.reset();
}

void PlaceGgaTimeOnDate(SYSTEMTIME& record, const SYSTEMTIME& pcUtc, const RmcDateAnchor& anchor,
                        std::uint64_t tickMs) {
    std::optional<SYSTEMTIME> receiverDate = anchor.Fresh(tickMs);
    if (!receiverDate) {
        PlaceGgaTimeOnNearestDate(record, pcUtc);
        return;
    }
    // A day apart: the two clocks read on either side of midnight.
    const bool agrees =
        IsRealDate(pcUtc) && std::abs(DayNumber(*receiverDate) - DayNumber(pcUtc)) <= 1;
    // A PC date that is not real never agrees, so the receiver's date is then always moved; only
    // the returned copy moves, never the anchor's stored date.
    if (!agrees)
        MoveIntoGpsWeeks(*receiverDate, anchor.BaseDay());
    // The anchor's own time of day, not the PC's, decides which neighbouring date is nearest, so
    // the PC clock's error drops out.
    PlaceGgaTimeOnNearestDate(record, *receiverDate);
}

std::optional<std::string> ReceiverDateNotice::Check(const SYSTEMTIME& placed,
                                                     const SYSTEMTIME& pcUtc) {
    if (!HasTimeOfDay(placed) || !HasTimeOfDay(pcUtc) || !IsRealDate(placed) || !IsRealDate(pcUtc))
        return std::nullopt;
    const std::int64_t dateGap = DayNumber(placed) - DayNumber(pcUtc);
    if (dateGap > -2 && dateGap < 2)
        return std::nullopt;
    // The clock's offset, not the dates' gap, decides whether this is news: a
    // PC a week and a few seconds behind has its date 8 days behind for those
    // seconds after each midnight, and that is no new fault.
    const std::int64_t offsetMs = (DayNumber(placed) * kDayMs + TimeOfDayMs(placed)) -
                                  (DayNumber(pcUtc) * kDayMs + TimeOfDayMs(pcUtc));
    // Compared with the offset last said: whole days rounded from a clock
    // near half a day past a whole day would flip with every sentence's jitter.
    if (saidOffsetMs_ && std::abs(offsetMs - *saidOffsetMs_) < kDayMs)
        return std::nullopt;
    // Example: a PC 8 days and 5 s behind gives an offset of 691205000 ms; a second later the
    // offset is nearly the same, less than a day from it, so nothing more is said until the PC
    // clock moves a day or more.
    saidOffsetMs_ = offsetMs;
    return "GPS date " + IsoDate(placed) + " used in place of the PC's date " + IsoDate(pcUtc);
}

void ReceiverDateNotice::Forget() {
    // After this the next check past the two-day gap is said whatever its offset.
    saidOffsetMs_.reset();
}

std::string FormatGpsTimeText(const SYSTEMTIME& record) {
    char text[48];
    std::snprintf(text, sizeof text, "GPS: %02d:%02d:%02d.%03d", record.wHour, record.wMinute,
                  record.wSecond, record.wMilliseconds);
    return text;
}

std::string FormatGpsUnlockedText(std::string_view sentence) {
    std::string text = "GPS: 00:00:00.000 UNLOCKED.";
    text.append(sentence);
    return text;
}

std::string FormatClockLabelText(std::string_view prefix, const SYSTEMTIME& time) {
    char text[48];
    // %.*s prints exactly prefix.size() characters, since a string_view need not end in NUL.
    std::snprintf(text, sizeof text, "%.*s: %02d:%02d:%02d.%03d\n", int(prefix.size()),
                  prefix.data(), time.wHour, time.wMinute, time.wSecond, time.wMilliseconds);
    return text;
}

bool IsRadioClockMoment(const SYSTEMTIME& gpsTime) {
    return gpsTime.wMinute == 15 && gpsTime.wSecond == 0 && gpsTime.wHour <= 23;
}

std::string RadioDateCommand(const SYSTEMTIME& record) {
    char text[32];
    std::snprintf(text, sizeof text, "DT0%04d%02d%02d;", record.wYear, record.wMonth, record.wDay);
    return text;
}

std::string RadioTimeCommand(const SYSTEMTIME& record) {
    char text[32];
    std::snprintf(text, sizeof text, "DT1%02d%02d%02d;", record.wHour, record.wMinute,
                  record.wSecond);
    return text;
}
