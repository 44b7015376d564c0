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
