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
    std::size_t pendingStart = lastEnd == std::string::npos ? 0 : lastEnd + kLineEnd.size();
    std::size_t pending = buffer.size() - pendingStart;
    if (pending > kGpsPendingLimit)
        buffer.erase(pendingStart, pending - kGpsPendingLimit);
}

bool TakeGpsLine(std::string& buffer, std::string& line) {
    std::size_t end = buffer.find(kLineEnd);
    if (end == std::string::npos)
        return false;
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
