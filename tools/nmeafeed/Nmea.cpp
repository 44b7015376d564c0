/*
 * Builds the NMEA sentences a simulated receiver sends and reads back recorded ones. GgaSentence
 * and RmcSentence turn a Fix into field text: Split breaks the UTC milliseconds into calendar
 * fields and hundredths, TimeField and Coordinate format them, and NmeaSentence wraps the body in
 * "$" and the XOR checksum. In the other direction, Fields and NmeaTimeField pull the fix time out
 * of a recorded sentence, and SplitIntoBursts uses that time and the GGA/RMC types to group a log
 * into per-fix bursts.
 */
#include "Nmea.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace {

// Cuts off the checksum at the first "*" and splits on commas, keeping empty fields:
// "$GPGGA,1,,2*hh" gives "$GPGGA", "1", "", "2". The last field takes the rest because comma -
// start is then huge.
std::vector<std::string_view> Fields(std::string_view sentence) {
    const size_t star = sentence.find('*');
    if (star != std::string_view::npos)
        sentence = sentence.substr(0, star);
    std::vector<std::string_view> fields;
    for (size_t start = 0;;) {
        const size_t comma = sentence.find(',', start);
        fields.push_back(sentence.substr(start, comma - start));
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return fields;
}

// Whole degrees are zero-padded to degreeDigits and minutes use the form 00.00000. For example,
// 48.1173 gives 48 degrees and 0.1173 * 60 = 7.038 minutes, so "4807.03800,N". A value of -0.0 is
// not below zero and takes the positive letter.
std::string Coordinate(double degrees, int degreeDigits, char positive, char negative) {
    const double magnitude = std::fabs(degrees);
    int whole = static_cast<int>(magnitude);
    double minutes = (magnitude - whole) * 60.0;
    // 59.999996 minutes prints as 60.00000: carry into the degrees instead.
    if (minutes >= 59.999995) {
        minutes = 0;
        ++whole;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%08.5f,%c", degreeDigits, whole, minutes,
                  degrees < 0 ? negative : positive);
    return text;
}

struct Clock {
    std::tm tm;
    int hundredths;
};

Clock Split(std::int64_t utcMs) {
    // Floors toward minus infinity so that the remainder stays 0..999. For -1 ms, seconds = -1 and
    // hundredths = (−1 + 1000) / 10 = 99, which is 23:59:59.99 on the day before 1970.
    const std::int64_t seconds = utcMs >= 0 ? utcMs / 1000 : (utcMs - 999) / 1000;
    const time_t t = static_cast<time_t>(seconds);
    Clock c{};
    gmtime_r(&t, &c.tm);
    // 1234567 ms gives seconds 1234 and 567 / 10 = 56 hundredths; the remainder is truncated, not
    // rounded.
    c.hundredths = static_cast<int>((utcMs - seconds * 1000) / 10);
    return c;
}

std::string TimeField(const Clock& c) {
    char text[32];
    std::snprintf(text, sizeof text, "%02d%02d%02d.%02d", c.tm.tm_hour, c.tm.tm_min, c.tm.tm_sec,
                  c.hundredths);
    return text;
}

} // namespace

std::string NmeaChecksum(std::string_view body) {
    // An unsigned char keeps the XOR to one byte. text[3] holds the two upper-case hex digits plus
    // the terminator.
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    char text[3];
    std::snprintf(text, sizeof text, "%02X", sum);
    return text;
}

std::string NmeaSentence(std::string_view body) {
    return "$" + std::string(body) + "*" + NmeaChecksum(body);
}

bool NmeaChecksumValid(std::string_view sentence) {
    const size_t star = sentence.rfind('*');
    // Needs exactly two characters after the last "*". They are compared with the upper-case
    // output of NmeaChecksum, so lower-case hex digits fail.
    if (sentence.empty() || sentence[0] != '$' || star == std::string_view::npos ||
        star + 3 != sentence.size())
        return false;
    return NmeaChecksum(sentence.substr(1, star - 1)) == sentence.substr(star + 1);
}

std::string NmeaLatitude(double degrees) {
    return Coordinate(degrees, 2, 'N', 'S');
}
std::string NmeaLongitude(double degrees) {
    return Coordinate(degrees, 3, 'E', 'W');
}

std::string GgaSentence(const Fix& fix) {
    char tail[64];
    // Fields after the position: fix quality 1, a two-digit satellite count, HDOP 0.9, altitude to
    // 0.1 m, geoid separation 46.9 m, and empty DGPS age and station.
    std::snprintf(tail, sizeof tail, ",1,%02d,0.9,%.1f,M,46.9,M,,", fix.satellites, fix.altitudeM);
    return NmeaSentence("GPGGA," + TimeField(Split(fix.utcMs)) + "," + NmeaLatitude(fix.latitude) +
                        "," + NmeaLongitude(fix.longitude) + tail);
}

std::string RmcSentence(const Fix& fix) {
    const Clock c = Split(fix.utcMs);
    char date[32];
    // The date is ddmmyy: tm_mon counts from 0 and tm_year from 1900.
    std::snprintf(date, sizeof date, "%02d%02d%02d", c.tm.tm_mday, c.tm.tm_mon + 1,
                  c.tm.tm_year % 100);
    // Standing still: speed 0, no course, no magnetic variation, mode A.
    return NmeaSentence("GPRMC," + TimeField(c) + ",A," + NmeaLatitude(fix.latitude) + "," +
                        NmeaLongitude(fix.longitude) + ",0.000,," + date + ",,,A");
}

std::string GgaNoFix() {
    // Quality 0, no satellites and HDOP 99.99, with the time field empty, so NmeaTimeField yields
    // nothing.
    return NmeaSentence("GPGGA,,,,,,0,00,99.99,,,,,,");
}
std::string RmcNoFix() {
    return NmeaSentence("GPRMC,,V,,,,,,,,,,N");
}

std::string NmeaTimeField(std::string_view sentence) {
    if (sentence.size() < 6 || sentence[0] != '$')
        return {};
    // Skips "$" and the two-letter talker: "$GPGGA" gives "GGA". The size check above keeps this
    // in range.
    const std::string_view type = sentence.substr(3, 3);
    const std::vector<std::string_view> fields = Fields(sentence);
    size_t index = 0;
    if (type == "GGA" || type == "RMC" || type == "ZDA" || type == "GNS" || type == "GBS" ||
        type == "GST")
        index = 1;
    else if (type == "GLL")
        index = 5;
    // An index of 0 means the type carries no time. A time field that is present but empty also
    // returns empty.
    return index && index < fields.size() ? std::string(fields[index]) : std::string();
}

std::vector<std::vector<std::string>> SplitIntoBursts(const std::vector<std::string>& sentences) {
    std::vector<std::vector<std::string>> bursts;
    std::string burstTime;
    std::vector<std::string> fixTypes; // GGA/RMC already in the burst
    for (const std::string& sentence : sentences) {
        const std::string time = NmeaTimeField(sentence);
        // Keeps the talker, so "GPGGA" and "GNGGA" count as different types.
        const std::string type = sentence.size() >= 6 ? sentence.substr(1, 5) : std::string();
        const bool fixType = type.ends_with("GGA") || type.ends_with("RMC");
        // A receiver sends each fix sentence once a fix: a new time, or a fix
        // sentence seen again (no-fix sentences carry no time), opens a burst.
        const bool newTime = !time.empty() && !burstTime.empty() && time != burstTime;
        const bool repeated =
            fixType && std::find(fixTypes.begin(), fixTypes.end(), type) != fixTypes.end();
        if (bursts.empty() || newTime || repeated) {
            bursts.emplace_back();
            fixTypes.clear();
        }
        if (!time.empty())
            burstTime = time;
        if (fixType)
            fixTypes.push_back(type);
        bursts.back().push_back(sentence);
    }
    return bursts;
}
