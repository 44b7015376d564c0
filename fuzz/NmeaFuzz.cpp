// A GPS receiver's byte stream through line assembly and on to the sentence
// rules. Assembly must agree with the plainest statement of the line rules;
// the bounded hand-over of lines must keep the newest and count the rest;
// checksum, fields, time, date, position and grid square must keep their
// bounds and round trips; a receiver's RMC date, as sent when the PC's date
// agrees with it and else moved into the 1024 weeks from the base date,
// places the GGA times near it whatever the PC's clock says.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "cat/IntParse.h"
#include "gps/CommaText.h"
#include "gps/FloatText.h"
#include "gps/GgaTime.h"
#include "gps/GridSquare.h"
#include "gps/NmeaAssembler.h"
#include "gps/NmeaCoordinate.h"
#include "gps/RmcPosition.h"

namespace {
bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 32;
}

// A line ends at CR LF and loses its blanks and control characters at both
// ends; after each read the text no CR LF has ended keeps its newest
// kGpsPendingLimit characters.
class AssemblyModel {
public:
    std::vector<std::string> Read(std::string_view input) {
        std::vector<std::string> lines;
        pending_ += input;
        for (std::size_t end; (end = pending_.find("\r\n")) != std::string::npos;) {
            std::size_t first = 0;
            std::size_t last = end;
            while (first < last && IsBlankOrControl(pending_[first]))
                ++first;
            while (last > first && IsBlankOrControl(pending_[last - 1]))
                --last;
            lines.push_back(pending_.substr(first, last - first));
            pending_.erase(0, end + 2);
        }
        if (pending_.size() > kGpsPendingLimit)
            pending_.erase(0, pending_.size() - kGpsPendingLimit);
        return lines;
    }
    const std::string& Pending() const { return pending_; }

private:
    std::string pending_;
};

int ParseOr(const std::string& text) {
    return StrToIntStrict(text).value_or(NotAnInteger);
}

bool IsDigits(std::string_view text) {
    return text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The displayed text of a number reads back to a number with the same text.
void CheckFloatText(double value, char separator) {
    const std::string text = FloatToStr(value, separator);
    FUZZ_CHECK(text.size() <= 24);
    if (!std::isfinite(value))
        return;
    const std::optional<double> back = StrToFloat(text, separator);
    FUZZ_CHECK(back.has_value());
    FUZZ_CHECK(FloatToStr(*back, separator) == text);
}

// The locator names the subsquare the position lies in.
void CheckGridSquare(double latitude, double longitude) {
    const std::string square = LatLonToGridSquare(latitude, longitude);
    if (!(latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180)) {
        FUZZ_CHECK(square == "ERROR");
        return;
    }
    FUZZ_CHECK(square.size() == 6);
    FUZZ_CHECK(square[0] >= 'A' && square[0] <= 'S' && square[1] >= 'A' && square[1] <= 'S');
    FUZZ_CHECK(IsDigits(square.substr(2, 2)));
    FUZZ_CHECK(square[4] >= 'a' && square[4] <= 'x' && square[5] >= 'a' && square[5] <= 'x');
    const double west =
        (square[0] - 'A') * 20 + (square[2] - '0') * 2 + (square[4] - 'a') * 5.0 / 60 - 180;
    const double south =
        (square[1] - 'A') * 10 + (square[3] - '0') + (square[5] - 'a') * 2.5 / 60 - 90;
    constexpr double slack = 1e-9;
    FUZZ_CHECK(longitude >= west - slack && longitude <= west + 5.0 / 60 + slack);
    FUZZ_CHECK(latitude >= south - slack && latitude <= south + 2.5 / 60 + slack);
}

void CheckFields(const std::string& line, const std::vector<std::string>& fields) {
    std::size_t total = 0;
    for (const std::string& field : fields)
        total += field.size();
    FUZZ_CHECK(total <= line.size());
    if (line.find('"') != std::string::npos || line.find('\0') != std::string::npos)
        return;
    // Without quotes, splitting and joining give the line back.
    std::string joined;
    for (std::size_t i = 0; i < fields.size(); ++i)
        joined += (i ? "," : "") + fields[i];
    FUZZ_CHECK(joined == line);
    FUZZ_CHECK(line.empty() ||
               fields.size() == std::size_t(std::count(line.begin(), line.end(), ',')) + 1);
}

// hhmmss, then nothing, "." alone, or "." and one to three digits.
bool IsPlainTimeField(std::string_view field) {
    return field.size() >= 6 && field.size() <= 10 && IsDigits(field.substr(0, 6)) &&
           (field.size() == 6 || (field[6] == '.' && IsDigits(field.substr(7))));
}

std::int64_t TimeOfDayMs(const SYSTEMTIME& t) {
    return ((t.wHour * 60 + t.wMinute) * 60 + t.wSecond) * std::int64_t(1000) + t.wMilliseconds;
}

// Moments on one scale: days of the civil calendar (a day past the month's
// end runs into the next month) and the time of day.
std::int64_t MomentMs(const SYSTEMTIME& t) {
    using namespace std::chrono;
    const sys_days first = year(t.wYear) / month(t.wMonth) / day(1);
    return (first.time_since_epoch().count() + t.wDay - 1) * std::int64_t(86400000) +
           TimeOfDayMs(t);
}

// PC clock readings around the turns of day, month and year, a leap day, the
// ends of the SYSTEMTIME years, and readings that are no date or time at all.
const SYSTEMTIME kPcClocks[] = {
    {2026, 12, 1, 14, 12, 0, 0, 0}, {2026, 12, 4, 31, 23, 59, 59, 999},
    {2027, 1, 5, 1, 0, 0, 0, 0},    {2024, 2, 4, 29, 11, 59, 59, 999},
    {2024, 3, 5, 1, 0, 0, 0, 1},    {2100, 3, 1, 1, 6, 30, 0, 0},
    {1601, 1, 1, 1, 0, 0, 0, 0},    {30827, 12, 4, 31, 23, 59, 59, 999},
    {2026, 13, 0, 1, 12, 0, 0, 0},  {2026, 6, 0, 0, 12, 0, 0, 0},
    {2026, 6, 0, 15, 24, 0, 0, 0},  {2026, 6, 0, 15, 12, 0, 0, 1000},
};

// Wherever the PC's clock stands, the GPS time of day lands within half a
// day of it, on a real date with its weekday, and keeps its time of day.
void CheckNearestDate(const SYSTEMTIME& gps) {
    using namespace std::chrono;
    for (const SYSTEMTIME& pc : kPcClocks) {
        SYSTEMTIME placed = gps;
        PlaceGgaTimeOnNearestDate(placed, pc);
        const bool usable = gps.wHour <= 23 && gps.wMinute <= 59 && gps.wSecond <= 59 &&
                            gps.wMilliseconds <= 999 && pc.wHour <= 23 && pc.wMinute <= 59 &&
                            pc.wSecond <= 59 && pc.wMilliseconds <= 999 && pc.wMonth >= 1 &&
                            pc.wMonth <= 12 && pc.wDay >= 1 && pc.wDay <= 31;
        if (!usable) {
            FUZZ_CHECK(std::memcmp(&placed, &gps, sizeof gps) == 0);
            continue;
        }
        FUZZ_CHECK(TimeOfDayMs(placed) == TimeOfDayMs(gps));
        const year_month_day date = year(placed.wYear) / month(placed.wMonth) / day(placed.wDay);
        FUZZ_CHECK(date.ok());
        FUZZ_CHECK(weekday(sys_days(date)).c_encoding() == placed.wDayOfWeek);
        FUZZ_CHECK(std::llabs(MomentMs(placed) - MomentMs(pc)) <= 12 * 3600 * 1000);
    }
}

bool IsTimeOfDay(const SYSTEMTIME& t) {
    return t.wHour <= 23 && t.wMinute <= 59 && t.wSecond <= 59 && t.wMilliseconds <= 999;
}

std::int64_t DayNumber(const SYSTEMTIME& t) {
    using namespace std::chrono;
    return sys_days(year(t.wYear) / month(t.wMonth) / day(t.wDay)).time_since_epoch().count();
}

// The alert on the PC's date comes exactly when the placed date lies 2 days
// or more from the PC's, names both, and is not said twice for one clock.
void CheckDateNotice(const SYSTEMTIME& placed, const SYSTEMTIME& pc) {
    using namespace std::chrono;
    ReceiverDateNotice notice;
    const std::optional<std::string> said = notice.Check(placed, pc);
    const bool dates = IsTimeOfDay(placed) && IsTimeOfDay(pc) &&
                       (year(placed.wYear) / month(placed.wMonth) / day(placed.wDay)).ok() &&
                       (year(pc.wYear) / month(pc.wMonth) / day(pc.wDay)).ok();
    FUZZ_CHECK(said.has_value() == (dates && std::llabs(DayNumber(placed) - DayNumber(pc)) >= 2));
    if (!said)
        return;
    char text[96];
    std::snprintf(text, sizeof text,
                  "GPS date %04d-%02d-%02d used in place of the PC's date %04d-%02d-%02d",
                  placed.wYear, placed.wMonth, placed.wDay, pc.wYear, pc.wMonth, pc.wDay);
    FUZZ_CHECK(*said == text);
    FUZZ_CHECK(!notice.Check(placed, pc).has_value());
}

// Wherever the PC's clock stands, a fresh receiver date places the GGA time
// of day within half a day of the RMC's date and time moved by whole
// rollovers: not moved at all when the PC's date lies within a day of the
// RMC's, else into the 1024 weeks from the base date. Without one the date
// is the one nearest the PC's clock.
void CheckReceiverDate(const SYSTEMTIME& gps, const RmcDateAnchor& anchor, std::uint64_t tickMs) {
    using namespace std::chrono;
    constexpr std::int64_t kHalfDayMs = 12 * 3600 * 1000;
    constexpr std::int64_t kRolloverMs = kGpsRolloverDays * 2 * kHalfDayMs;
    const std::optional<SYSTEMTIME> fresh = anchor.Fresh(tickMs);
    for (const SYSTEMTIME& pc : kPcClocks) {
        SYSTEMTIME placed = gps;
        PlaceGgaTimeOnDate(placed, pc, anchor, tickMs);
        CheckDateNotice(placed, pc);
        SYSTEMTIME nearestPc = gps;
        PlaceGgaTimeOnNearestDate(nearestPc, pc);
        if (!fresh) {
            FUZZ_CHECK(std::memcmp(&placed, &nearestPc, sizeof placed) == 0);
            continue;
        }
        if (!IsTimeOfDay(gps)) {
            FUZZ_CHECK(std::memcmp(&placed, &gps, sizeof placed) == 0);
            continue;
        }
        FUZZ_CHECK(TimeOfDayMs(placed) == TimeOfDayMs(gps));
        const year_month_day date = year(placed.wYear) / month(placed.wMonth) / day(placed.wDay);
        FUZZ_CHECK(date.ok());
        FUZZ_CHECK(weekday(sys_days(date)).c_encoding() == placed.wDayOfWeek);
        const std::int64_t shiftMs = MomentMs(placed) - MomentMs(*fresh);
        const std::int64_t rollovers =
            (shiftMs + (shiftMs < 0 ? -kRolloverMs / 2 : kRolloverMs / 2)) / kRolloverMs;
        FUZZ_CHECK(std::llabs(shiftMs - rollovers * kRolloverMs) <= kHalfDayMs);
        const bool pcDate = (year(pc.wYear) / month(pc.wMonth) / day(pc.wDay)).ok();
        if (pcDate && std::llabs(DayNumber(*fresh) - DayNumber(pc)) <= 1) {
            FUZZ_CHECK(rollovers == 0);
        } else {
            const std::int64_t anchoredDay = DayNumber(*fresh) + rollovers * kGpsRolloverDays;
            FUZZ_CHECK(anchoredDay >= kGpsBaseDay && anchoredDay < kGpsBaseDay + kGpsRolloverDays);
        }
    }
}

void CheckGga(const std::string& line, const RmcDateAnchor& anchor, std::uint64_t tickMs) {
    FUZZ_CHECK(GgaHasTime(line) == (line.size() < 9 || line.compare(7, 2, ",,") != 0));
    SYSTEMTIME record;
    record.wYear = 2026;
    record.wMonth = 12;
    record.wDay = 14;
    ReadGgaTime(line, record, ParseOr);
    FUZZ_CHECK(record.wYear == 2026 && record.wMonth == 12 && record.wDay == 14);
    const std::string text = FormatGpsTimeText(record);
    FUZZ_CHECK(text.starts_with("GPS: ") && text.size() <= 28);
    const std::string rest = line.size() > 7 ? line.substr(7) : std::string();
    const std::string field = rest.substr(0, rest.find(','));
    if (IsPlainTimeField(field)) {
        // A time of digits comes back as it was sent, its fraction as
        // tenths, hundredths or milliseconds by its number of digits.
        const std::string fraction = field.size() > 7 ? field.substr(7) : std::string();
        FUZZ_CHECK(text == "GPS: " + field.substr(0, 2) + ":" + field.substr(2, 2) + ":" +
                               field.substr(4, 2) + "." + (fraction + "000").substr(0, 3));
    } else {
        // Any other shape is read at the fixed places of hhmmss.ss.
        auto at = [&line](std::size_t from) {
            return std::uint16_t(ParseOr(from < line.size() ? line.substr(from, 2) : ""));
        };
        FUZZ_CHECK(record.wHour == at(7) && record.wMinute == at(9) && record.wSecond == at(11));
        FUZZ_CHECK(record.wMilliseconds ==
                   std::uint16_t(10 * ParseOr(line.size() > 14 ? line.substr(14, 2) : "")));
    }
    CheckNearestDate(record);
    CheckReceiverDate(record, anchor, tickMs);
    FUZZ_CHECK(FormatClockLabelText("UTC", record).ends_with("\n"));
    FUZZ_CHECK(FormatGpsUnlockedText(line) == "GPS: 00:00:00.000 UNLOCKED." + line);
    FUZZ_CHECK(RadioDateCommand(record) == "DT020261214;");
    if (IsRadioClockMoment(record)) {
        // The radio only ever gets a real time of day.
        const std::string command = RadioTimeCommand(record);
        FUZZ_CHECK(command.size() == 10 && command.starts_with("DT1") && command.ends_with(";"));
        FUZZ_CHECK(IsDigits(command.substr(3, 6)) && command.substr(3, 2) <= "23");
        FUZZ_CHECK(command.substr(5, 4) == "1500");
    }
}

// A sentence's own "*hh" is Valid; any one changed character between "$" and
// "*" makes it Invalid; a line without "*" carries no checksum.
void CheckChecksum(const std::string& line) {
    if (line.find('*') == std::string::npos)
        FUZZ_CHECK(CheckNmeaChecksum(line) == NmeaChecksumState::Absent);
    const std::string body = line.starts_with('$') ? line.substr(1) : line;
    unsigned char sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char upper[4];
    char lower[4];
    std::snprintf(upper, sizeof upper, "*%02X", sum);
    std::snprintf(lower, sizeof lower, "*%02x", sum);
    FUZZ_CHECK(CheckNmeaChecksum("$" + body + upper) == NmeaChecksumState::Valid);
    FUZZ_CHECK(CheckNmeaChecksum("$" + body + lower) == NmeaChecksumState::Valid);
    if (body.empty())
        return;
    std::string changed = body;
    changed[sum % changed.size()] ^= char(1 + sum % 255);
    FUZZ_CHECK(CheckNmeaChecksum("$" + changed + upper) == NmeaChecksumState::Invalid);
}

// The GPS era's reading of a two-digit year.
int EraYear(int yy) {
    return yy >= 80 ? 1900 + yy : 2000 + yy;
}

// An RMC vouches for its date exactly when its fix is valid, its time is a
// real time of day and its ddmmyy a real date of 1980-2079, with a checksum
// that is right or absent; the date and time read are the fields' own.
void CheckRmcDate(const std::string& line) {
    using namespace std::chrono;
    const std::optional<SYSTEMTIME> read = ReadRmcDateTime(line);
    const NmeaChecksumState checksum = CheckNmeaChecksum(line);
    const std::vector<std::string> fields = SplitStrictCommaText(
        checksum == NmeaChecksumState::Valid ? line.substr(0, line.size() - 3) : line);
    auto two = [](const std::string& text, std::size_t at) {
        return std::stoi(text.substr(at, 2));
    };
    bool vouches = checksum != NmeaChecksumState::Invalid && fields.size() >= 10 &&
                   fields[2] == "A" && IsPlainTimeField(fields[1]) && fields[9].size() == 6 &&
                   IsDigits(fields[9]);
    if (vouches) {
        const year_month_day date = year(EraYear(two(fields[9], 4))) /
                                    month(unsigned(two(fields[9], 2))) /
                                    day(unsigned(two(fields[9], 0)));
        vouches = date.ok() && two(fields[1], 0) <= 23 && two(fields[1], 2) <= 59 &&
                  two(fields[1], 4) <= 59;
    }
    FUZZ_CHECK(read.has_value() == vouches);
    if (!read)
        return;
    FUZZ_CHECK(read->wYear >= 1980 && read->wYear <= 2079);
    char text[16];
    std::snprintf(text, sizeof text, "%02d%02d%02d", read->wDay, read->wMonth, read->wYear % 100);
    FUZZ_CHECK(fields[9] == text);
    std::snprintf(text, sizeof text, "%02d%02d%02d", read->wHour, read->wMinute, read->wSecond);
    FUZZ_CHECK(fields[1].compare(0, 6, text) == 0);
    const std::string fraction = fields[1].size() > 7 ? fields[1].substr(7) : std::string();
    FUZZ_CHECK(read->wMilliseconds ==
               (fraction.empty() ? 0 : std::stoi((fraction + "00").substr(0, 3))));
}

void CheckRmc(const std::string& line, const std::vector<std::string>& fields, char separator) {
    const RmcPosition position = ReadRmcPosition(line, separator);
    if (fields.size() != 13) {
        FUZZ_CHECK(position.outcome == RmcOutcome::OtherForm);
        return;
    }
    if (fields[2] != "A") {
        FUZZ_CHECK(position.outcome == RmcOutcome::NotValid);
        return;
    }
    const std::optional<float> latitude = ConvertNmeaCoordinate(fields[3], separator);
    const std::optional<float> longitude = ConvertNmeaCoordinate(fields[5], separator);
    if (!latitude || !longitude) {
        FUZZ_CHECK(position.outcome == RmcOutcome::FieldFailed);
        FUZZ_CHECK(position.failedField == (latitude ? fields[5] : fields[3]));
        return;
    }
    FUZZ_CHECK(position.outcome == RmcOutcome::Position);
    FUZZ_CHECK(std::isfinite(position.latitude) && std::isfinite(position.longitude));
    FUZZ_CHECK(std::fabs(position.latitude) == std::fabs(*latitude));
    FUZZ_CHECK(std::fabs(position.longitude) == std::fabs(*longitude));
    CheckGridSquare(position.latitude, position.longitude);
    CheckFloatText(position.latitude, separator);
    // The position edits read back to the coordinate within their six decimals.
    for (double value : {double(position.latitude), double(position.longitude)}) {
        const std::string text = FormatLatitudeText(value);
        FUZZ_CHECK(text.size() >= 4 && text.size() <= 60);
        const std::optional<double> back = StrToFloat(text, '.');
        FUZZ_CHECK(back && std::fabs(*back - value) <= 5.1e-7 + std::fabs(value) * 1e-15);
        FUZZ_CHECK(FormatLongitudeText(value).size() >= 5);
    }
}

// The receiver's date as the window keeps it, across one input's sentences;
// each read moves the tick clock on, so dates go stale within an input.
struct ReceiverDate {
    RmcDateAnchor anchor{kGpsBaseDay};
    std::uint64_t tickMs = 0;
};

// An RMC that vouches for its date leaves it in the anchor as sent. Moved
// into the 1024 weeks from the base date, [base, base + 7168 days), it moves
// by whole 1024-week steps: the same weekday and time of day as the receiver
// sent.
void CheckAnchoredDate(const std::string& line, const RmcDateAnchor& anchor, std::uint64_t tickMs) {
    using namespace std::chrono;
    const std::optional<SYSTEMTIME> read = ReadRmcDateTime(line);
    if (!read)
        return;
    const std::optional<SYSTEMTIME> anchored = anchor.Fresh(tickMs);
    FUZZ_CHECK(anchored.has_value());
    FUZZ_CHECK(std::memcmp(&*anchored, &*read, sizeof *read) == 0);
    SYSTEMTIME moved = *read;
    MoveIntoGpsWeeks(moved, kGpsBaseDay);
    const year_month_day date = year(moved.wYear) / month(moved.wMonth) / day(moved.wDay);
    FUZZ_CHECK(date.ok());
    const std::int64_t movedDay = DayNumber(moved);
    FUZZ_CHECK(movedDay >= kGpsBaseDay && movedDay < kGpsBaseDay + kGpsRolloverDays);
    FUZZ_CHECK((movedDay - DayNumber(*read)) % kGpsRolloverDays == 0);
    FUZZ_CHECK(weekday(sys_days(date)).c_encoding() == moved.wDayOfWeek);
    FUZZ_CHECK(TimeOfDayMs(moved) == TimeOfDayMs(*read));
}
constexpr std::uint64_t kTicksPerRead = 700;

void CheckSentence(const std::string& line, ReceiverDate& receiverDate) {
    const std::vector<std::string> fields = SplitStrictCommaText(line);
    CheckFields(line, fields);
    // Every field read as a number, and neighbours as a position.
    std::optional<double> previous;
    for (const std::string& field : fields) {
        const std::optional<double> value = StrToFloat(field, '.');
        if (value) {
            CheckFloatText(*value, '.');
            if (previous)
                CheckGridSquare(*previous, *value);
        }
        previous = value;
        if (const std::optional<float> degrees = ConvertNmeaCoordinate(field, '.'))
            FUZZ_CHECK(std::isfinite(*degrees));
    }
    const std::string_view name = std::string_view(line).substr(0, 6);
    if (name == "$GPGGA")
        CheckGga(line, receiverDate.anchor, receiverDate.tickMs);
    if (name == "$GPRMC") {
        CheckRmc(line, fields, '.');
        CheckRmc(line, fields, ',');
        CheckRmcDate(line);
        receiverDate.anchor.Note(line, receiverDate.tickMs);
        CheckAnchoredDate(line, receiverDate.anchor, receiverDate.tickMs);
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ReadPlan plan = PlanReads(data, size);
    // The same stream also goes through the bounded hand-over: a read hands on
    // at most plan.perReadLimit lines, the newest, and counts the older ones it
    // drops; the handler gets through some and returns the rest, which the next
    // read hands on first.
    std::string buffer;
    std::string bounded;
    std::vector<std::string> returned;
    AssemblyModel model;
    ReceiverDate receiverDate;
    for (std::size_t pos = 0, index = 0; pos < plan.stream.size(); pos += plan.readSize, ++index) {
        const std::string_view read = plan.stream.substr(pos, plan.readSize);
        receiverDate.tickMs += kTicksPerRead;
        AppendGpsInput(buffer, read);
        std::vector<std::string> lines;
        std::string line;
        while (TakeGpsLine(buffer, line)) {
            FUZZ_CHECK(line.find("\r\n") == std::string::npos);
            FUZZ_CHECK(line.empty() ||
                       (!IsBlankOrControl(line.front()) && !IsBlankOrControl(line.back())));
            // A line is at most what waited before this read plus the read.
            FUZZ_CHECK(line.size() <= kGpsPendingLimit + read.size());
            lines.push_back(line);
        }
        FUZZ_CHECK(buffer.size() <= kGpsPendingLimit);
        FUZZ_CHECK(lines == model.Read(read));
        FUZZ_CHECK(buffer == model.Pending());
        for (const std::string& sentence : lines) {
            FUZZ_CHECK(IsGpSentence(sentence) == sentence.starts_with("$GP"));
            CheckChecksum(sentence);
            if (IsGpSentence(sentence))
                CheckSentence(sentence, receiverDate);
        }

        AppendGpsInput(bounded, read);
        const GpsLineBatch batch = TakeGpsLines(bounded, plan.perReadLimit);
        std::vector<std::string> waiting = returned;
        for (const std::string& line : lines)
            if (!line.empty())
                waiting.push_back(line);
        FUZZ_CHECK(batch.lines.size() == std::min(waiting.size(), plan.perReadLimit));
        FUZZ_CHECK(batch.dropped == waiting.size() - batch.lines.size());
        FUZZ_CHECK(std::equal(batch.lines.begin(), batch.lines.end(),
                              waiting.end() - std::ptrdiff_t(batch.lines.size())));
        FUZZ_CHECK(bounded == model.Pending());
        const std::size_t handled = HandledCount(index, batch.lines.size());
        ReturnGpsLines(bounded, batch.lines, handled);
        returned.assign(batch.lines.begin() + std::ptrdiff_t(handled), batch.lines.end());
        std::string expected;
        for (const std::string& line : returned)
            expected += line + "\r\n";
        FUZZ_CHECK(bounded == expected + model.Pending());
    }
    return 0;
}
