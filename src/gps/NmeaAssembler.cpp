/*
 * Buffers received port text and cuts it into trimmed lines. The caller keeps one buffer string,
 * passes it by reference to every function here, and calls them in order: AppendGpsInput adds new
 * characters and bounds the unended tail, TakeGpsLine or TakeGpsLines cut whole CR LF lines from
 * the front, and ReturnGpsLines puts lines taken but not handled back at the front.
 * CheckNmeaChecksum works on a single line, apart from the buffer.
 */
#include "gps/NmeaAssembler.h"

namespace {
constexpr std::string_view kLineEnd = "\r\n";

bool IsBlankOrControl(char c) {
    return static_cast<unsigned char>(c) <= 32;
}
} // namespace

void AppendGpsInput(std::string& buffer, std::string_view received) {
    buffer.append(received);
    std::size_t lastEnd = buffer.rfind(kLineEnd);
    // The pending tail starts after the last CR LF, or at 0 when there is none; "A\r\nBC" gives
    // rfind 1, start 3, pending 2.
    std::size_t pendingStart = lastEnd == std::string::npos ? 0 : lastEnd + kLineEnd.size();
    std::size_t pending = buffer.size() - pendingStart;
    if (pending > kGpsPendingLimit)
        buffer.erase(pendingStart, pending - kGpsPendingLimit);
}

bool TakeGpsLine(std::string& buffer, std::string& line) {
    std::size_t end = buffer.find(kLineEnd);
    if (end == std::string::npos)
        return false;
    // The view points into the buffer, so the line must be copied before the erase moves the text.
    line.assign(TrimNmeaLine(std::string_view(buffer).substr(0, end)));
    buffer.erase(0, end + kLineEnd.size());
    return true;
}

std::string_view TrimNmeaLine(std::string_view text) {
    std::size_t first = 0;
    while (first < text.size() && IsBlankOrControl(text[first]))
        ++first;
    std::size_t last = text.size();
    while (last > first && IsBlankOrControl(text[last - 1]))
        --last;
    return text.substr(first, last - first);
}

bool IsGpSentence(std::string_view line) {
    return line.starts_with("$GP");
}

GpsLineBatch TakeGpsLines(std::string& buffer, std::size_t limit) {
    GpsLineBatch batch;
    const std::size_t lastEnd = buffer.rfind(kLineEnd);
    if (lastEnd == std::string::npos)
        return batch;
    // The text ends in CR LF and every scan starts at a line's beginning, so the find below never
    // returns npos and end - start stays in range.
    const std::string_view text(buffer.data(), lastEnd + kLineEnd.size());
    // Count first, so only the lines kept are copied.
    std::size_t whole = 0;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find(kLineEnd, start);
        if (!TrimNmeaLine(text.substr(start, end - start)).empty())
            ++whole;
        start = end + kLineEnd.size();
    }
    // Example: 300 non-blank lines with limit 256 give dropped 44; the second pass skips the first
    // 44 and keeps the newest 256.
    batch.dropped = whole > limit ? whole - limit : 0;
    batch.lines.reserve(whole - batch.dropped);
    std::size_t skip = batch.dropped;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find(kLineEnd, start);
        const std::string_view line = TrimNmeaLine(text.substr(start, end - start));
        if (!line.empty()) {
            if (skip > 0)
                --skip;
            else
                batch.lines.emplace_back(line);
        }
        start = end + kLineEnd.size();
    }
    // The erase waits until both passes are done, because text views the buffer's own characters.
    buffer.erase(0, text.size());
    return batch;
}

void ReturnGpsLines(std::string& buffer, const std::vector<std::string>& lines, std::size_t first) {
    std::string unhandled;
    for (std::size_t i = first; i < lines.size(); ++i) {
        unhandled += lines[i];
        unhandled += kLineEnd;
    }
    // Inserting at the front puts the returned lines, in their old order, ahead of anything
    // received since.
    buffer.insert(0, unhandled);
}

namespace {
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}
} // namespace

NmeaChecksumState CheckNmeaChecksum(std::string_view sentence) {
    const std::size_t n = sentence.size();
    // "$*hh" is the shortest form, so a sentence under 4 characters cannot carry a checksum.
    if (n < 4 || sentence.front() != '$' || sentence[n - 3] != '*')
        return NmeaChecksumState::Absent;
    const int high = HexValue(sentence[n - 2]);
    const int low = HexValue(sentence[n - 1]);
    if (high < 0 || low < 0)
        return NmeaChecksumState::Absent;
    unsigned char sum = 0;
    // This covers the characters strictly between "$" and "*": for "$AB*hh", n is 6 and substr(1,
    // 2) is "AB".
    for (const char c : sentence.substr(1, n - 4))
        sum ^= static_cast<unsigned char>(c);
    // For digits "4F", high 4 and low 15 give 79, compared with the XOR of the body.
    return sum == high * 16 + low ? NmeaChecksumState::Valid : NmeaChecksumState::Invalid;
}
