#pragma once
// NMEA sentences as a receiver sends them, for tests that feed the window.
#include <cstdio>
#include <string>

// "$" + body + "*" + the XOR of the body's characters in two hex digits.
inline std::string NmeaWithChecksum(const std::string& body) {
    unsigned sum = 0;
    for (char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

// The body of a GGA sentence: a fix of eight satellites at 48 07.038 N,
// 11 31.000 E at `time` (hhmmss with any fraction).
inline std::string GgaBody(const std::string& time) {
    return "GPGGA," + time + ",4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,";
}
