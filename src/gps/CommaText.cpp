#include "gps/CommaText.h"

namespace {
constexpr char kDelimiter = ',';
constexpr char kQuote = '"';

// Reads the quoted text that starts at text[pos] (the opening quote) and
// leaves pos after its closing quote, or at the end when there is none.
std::string ReadQuoted(std::string_view text, std::size_t& pos) {
    std::string field;
    ++pos;
    while (pos < text.size()) {
        char c = text[pos++];
        if (c != kQuote) {
            field += c;
        } else if (pos < text.size() && text[pos] == kQuote) {
            field += kQuote;
            ++pos;
        } else {
            break;
        }
    }
    return field;
}
} // namespace

std::vector<std::string> SplitStrictCommaText(std::string_view text) {
    text = text.substr(0, text.find('\0'));
    std::vector<std::string> fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == kQuote) {
            fields.push_back(ReadQuoted(text, pos));
        } else {
            std::size_t end = text.find(kDelimiter, pos);
            if (end == std::string_view::npos)
                end = text.size();
            fields.emplace_back(text.substr(pos, end - pos));
            pos = end;
        }
        if (pos < text.size() && text[pos] == kDelimiter) {
            ++pos;
            if (pos == text.size())
                fields.emplace_back();
        }
    }
    return fields;
}
