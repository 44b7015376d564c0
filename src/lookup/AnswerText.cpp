#include "lookup/AnswerText.h"

#include <QString>
#include <array>

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

QByteArray Trimmed(const QByteArray& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && IsBlank(text.at(begin)))
        ++begin;
    while (end > begin && IsBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

// A parameter's value: a token, or a quoted string with its backslash escapes.
QByteArray ParameterValue(const QByteArray& raw) {
    const QByteArray value = Trimmed(raw);
    if (!value.startsWith('"'))
        return value;
    QByteArray unquoted;
    for (qsizetype i = 1; i < value.size() && value.at(i) != '"'; ++i) {
        if (value.at(i) == '\\' && i + 1 < value.size())
            ++i;
        unquoted += value.at(i);
    }
    return unquoted;
}

enum class Charset { Utf8, Latin1, Windows1252, Unknown };

Charset CharsetOf(const QByteArray& name) {
    // The registered names and aliases (IANA), and the spellings servers use.
    static const char* const utf8[] = {"utf-8", "utf8"};
    static const char* const ascii[] = {
        "us-ascii",  "ascii", "ansi_x3.4-1968", "ansi_x3.4-1986", "iso-ir-6", "iso_646.irv:1991",
        "iso646-us", "us",    "ibm367",         "cp367",          "csascii"};
    static const char* const latin1[] = {"iso-8859-1", "iso_8859-1", "iso_8859-1:1987", "iso8859-1",
                                         "iso-ir-100", "latin1",     "latin-1",         "l1",
                                         "ibm819",     "cp819",      "csisolatin1"};
    static const char* const windows1252[] = {"windows-1252", "cp1252", "x-cp1252",
                                              "cswindows1252"};
    const auto among = [&name](const auto& names) {
        for (const char* known : names)
            if (name == known)
                return true;
        return false;
    };
    if (name.isEmpty() || among(utf8) || among(ascii))
        return Charset::Utf8;
    if (among(latin1))
        return Charset::Latin1;
    if (among(windows1252))
        return Charset::Windows1252;
    return Charset::Unknown;
}

// windows-1252 at 0x80-0x9F; the five unassigned bytes keep their Latin-1
// meaning, as web browsers read them.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString FromWindows1252(const QByteArray& body) {
    QString text(body.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char byte : body) {
        const auto c = static_cast<unsigned char>(byte);
        *out++ = (c >= 0x80 && c <= 0x9F) ? QChar(Windows1252High[c - 0x80]) : QChar(c);
    }
    return text;
}

} // namespace

QByteArray ContentTypeCharset(const QByteArray& contentType) {
    // Parameters follow the media type, each after a ";" that is not inside a
    // quoted value.
    qsizetype start = contentType.indexOf(';');
    while (start >= 0) {
        qsizetype end = start + 1;
        bool quoted = false;
        for (; end < contentType.size(); ++end) {
            const char c = contentType.at(end);
            if (quoted && c == '\\') {
                ++end;
                continue;
            }
            if (c == '"')
                quoted = !quoted;
            else if (c == ';' && !quoted)
                break;
        }
        const QByteArray parameter = contentType.mid(start + 1, end - start - 1);
        const qsizetype equals = parameter.indexOf('=');
        if (equals > 0 && Trimmed(parameter.left(equals)).toLower() == "charset")
            return ParameterValue(parameter.mid(equals + 1)).toLower();
        start = end < contentType.size() ? end : -1;
    }
    return {};
}

QByteArray AnswerBodyAsUtf8(const QByteArray& body, const QByteArray& contentType) {
    // JSON on the network is UTF-8, and servers that label it ISO-8859-1 (an
    // old web server's default) still send UTF-8. A Latin-1 text with letters
    // beyond ASCII is almost never valid UTF-8, so the label is asked only
    // for a body that is not.
    if (body.isValidUtf8())
        return body;
    switch (CharsetOf(ContentTypeCharset(contentType))) {
    case Charset::Latin1:
        return QString::fromLatin1(body).toUtf8();
    case Charset::Windows1252:
        return FromWindows1252(body).toUtf8();
    case Charset::Utf8:
    case Charset::Unknown:
        break;
    }
    return body;
}
