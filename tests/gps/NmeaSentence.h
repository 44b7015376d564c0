#pragma once
// Sentences as a receiver writes them: "$", the body, "*" and its checksum.
#include <cstdio>
#include <string>

// "$" + body + "*" + the two hex digits of the XOR of the body's characters.
inline std::string WithChecksum(const std::string& body) {
    unsigned char sum = 0;
    for (const char c : body)
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}
