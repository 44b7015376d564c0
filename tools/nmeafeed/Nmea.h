#pragma once
// NMEA 0183 sentences as a GPS receiver sends them: GGA (time and fix) and
// RMC (the 13-field form with mode indicator), the checksum, and the grouping
// of a recorded log into the bursts a receiver sends once a fix.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The two hex digits of the XOR of everything between "$" and "*".
std::string NmeaChecksum(std::string_view body);
// "$" + body + "*" + checksum.
std::string NmeaSentence(std::string_view body);
// True when `sentence` ("$...*hh", no line end) carries a correct checksum.
bool NmeaChecksumValid(std::string_view sentence);

// A position as ddmm.mmmmm,N / dddmm.mmmmm,E fields (hemisphere by sign).
std::string NmeaLatitude(double degrees);
std::string NmeaLongitude(double degrees);

struct Fix {
    std::int64_t utcMs; // time of the fix, milliseconds since 1970 UTC
    double latitude;    // degrees, north positive
    double longitude;   // degrees, east positive
    double altitudeM = 545.4;
    int satellites = 8;
};

std::string GgaSentence(const Fix& fix);
std::string RmcSentence(const Fix& fix);
// What a receiver without a fix sends: no time, no position.
std::string GgaNoFix();
std::string RmcNoFix();

// The time field that marks a sentence's fix ("123519.00"), empty for sentence
// types that carry none (satellite lists, ...).
std::string NmeaTimeField(std::string_view sentence);
// Splits recorded sentences into bursts: a new burst starts where the time
// field changes or a GGA/RMC sentence repeats; sentences without a time join
// the burst they follow.
std::vector<std::vector<std::string>> SplitIntoBursts(const std::vector<std::string>& sentences);
