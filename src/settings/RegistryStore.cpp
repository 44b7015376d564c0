#include "settings/RegistryStore.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>

namespace {

const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
// regedit keeps export lines within 80 columns, continuing hex data with "\".
constexpr int kLineWidth = 80;

bool SamePath(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsBelow(const QString& path, const QString& parent) {
    return path.size() > parent.size() && path.at(parent.size()) == u'\\' &&
           SamePath(path.left(parent.size()), parent);
}

// ---- reading -----------------------------------------------------------

struct SourceLine {
    int number;
    QString text;
};

[[noreturn]] void Fail(int line, const QString& reason) {
    throw RegistryParseError(line, reason);
}

// The file as text: regedit writes UTF-16LE with a byte-order mark, people
// and our own writer UTF-8 (with or without a mark) or plain ASCII.
QString DecodeFile(const QByteArray& bytes) {
    for (auto [mark, encoding] :
         {std::pair{QByteArrayView("\xFF\xFE"), QStringConverter::Utf16LE},
          std::pair{QByteArrayView("\xFE\xFF"), QStringConverter::Utf16BE}}) {
        if (!bytes.startsWith(mark))
            continue;
        QByteArray body = bytes.mid(2);
        if (body.size() % 2 != 0) {
            QString text = QStringDecoder(encoding).decode(body.chopped(1));
            Fail(int(text.count(u'\n')) + 1,
                 QStringLiteral("the UTF-16 file ends in the middle of a character"));
        }
        return QStringDecoder(encoding).decode(body);
    }
    QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder decoder(QStringConverter::Utf8);
    QString text = decoder.decode(body);
    if (decoder.hasError()) {
        // Name the first line that does not decode.
        const QList<QByteArray> lines = body.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QStringDecoder one(QStringConverter::Utf8);
            const QString decoded = one.decode(lines.at(i)); // decoding happens here
            Q_UNUSED(decoded);
            if (one.hasError())
                Fail(int(i) + 1, QStringLiteral("the text is not valid UTF-8"));
        }
    }
    return text;
}

std::vector<SourceLine> SplitLines(const QString& text) {
    std::vector<SourceLine> lines;
    const QStringList parts = text.split(u'\n');
    int number = 0;
    for (QString part : parts) {
        ++number;
        if (part.endsWith(u'\r'))
            part.chop(1);
        lines.push_back({number, part});
    }
    return lines;
}

QString TrimEnd(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s.at(n - 1).isSpace())
        --n;
    return s.left(n);
}

void SkipBlanks(const QString& s, qsizetype& pos) {
    while (pos < s.size() && (s.at(pos) == u' ' || s.at(pos) == u'\t'))
        ++pos;
}

// A double-quoted text with the export format's two escapes, \\ and \".
// `pos` is at the opening quote and ends after the closing one.
QString ReadQuoted(const SourceLine& line, qsizetype& pos) {
    QString out;
    const QString& s = line.text;
    ++pos;
    while (pos < s.size()) {
        QChar c = s.at(pos++);
        if (c == u'"')
            return out;
        if (c == u'\\') {
            if (pos >= s.size())
                break;
            QChar next = s.at(pos++);
            if (next != u'\\' && next != u'"')
                Fail(line.number, QStringLiteral("unknown escape \\%1 in a quoted text (a "
                                                 "backslash is written \\\\, a quote \\\")")
                                      .arg(next));
            out += next;
            continue;
        }
        out += c;
    }
    Fail(line.number, QStringLiteral("a quoted text has no closing quote"));
}

int HexDigit(QChar c) {
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

// 1 to `maxDigits` hexadecimal digits, nothing else.
bool ParseHexNumber(const QString& text, int maxDigits, quint32& value) {
    if (text.isEmpty() || text.size() > maxDigits)
        return false;
    value = 0;
    for (QChar c : text) {
        int d = HexDigit(c);
        if (d < 0)
            return false;
        value = value * 16 + quint32(d);
    }
    return true;
}

// Comma-separated bytes of one physical line of hex data. A trailing comma
// (before a line continuation, or at the very end) is allowed.
void ReadHexBytes(int lineNumber, const QString& segment, QByteArray& out) {
    const QStringList items = segment.split(u',');
    for (qsizetype i = 0; i < items.size(); ++i) {
        QString item = items.at(i).trimmed();
        if (item.isEmpty()) {
            if (i == items.size() - 1)
                continue;
            Fail(lineNumber, QStringLiteral("an empty byte between two commas in hex data"));
        }
        quint32 byte = 0;
        if (!ParseHexNumber(item, 2, byte))
            Fail(lineNumber, QStringLiteral("\"%1\" is not a hex byte (two hex digits)").arg(item));
        out.append(char(byte));
    }
}

// The key path below HKEY_CURRENT_USER of a "[...]" line's inside.
QString KeyPathOf(const SourceLine& line, const QString& inside) {
    qsizetype slash = inside.indexOf(u'\\');
    QString root = slash < 0 ? inside : inside.left(slash);
    if (root.compare(kRoot, Qt::CaseInsensitive) != 0)
        Fail(line.number, QStringLiteral("the key \"%1\" is not below %2: this file holds the "
                                         "current user's keys only")
                              .arg(inside, kRoot));
    return RegistryStore::NormalizePath(slash < 0 ? QString() : inside.mid(slash + 1));
}

// ---- writing -----------------------------------------------------------

QString Quote(const QString& text) {
    QString out = QStringLiteral("\"");
    for (QChar c : text) {
        if (c == u'\\' || c == u'"')
            out += u'\\';
        out += c;
    }
    out += u'"';
    return out;
}

// REG_SZ data that a quoted text shows exactly: UTF-16 with one terminating
// NUL, no other NUL, no line break or other control character, no broken
// surrogate pair. Anything else is written as hex(1) so no byte is lost.
bool AsPlainText(const QByteArray& data, QString& text) {
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    const qsizetype units = data.size() / 2;
    auto unitAt = [&](qsizetype i) {
        return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(data.constData()) + 2 * i);
    };
    if (unitAt(units - 1) != 0)
        return false;
    text.clear();
    for (qsizetype i = 0; i < units - 1; ++i) {
        char16_t u = unitAt(i);
        if (u < 0x20 || u == 0x7F)
            return false;
        if (QChar::isHighSurrogate(u)) {
            if (i + 1 >= units - 1 || !QChar::isLowSurrogate(unitAt(i + 1)))
                return false;
            text += QChar(u);
            text += QChar(unitAt(++i));
            continue;
        }
        if (QChar::isLowSurrogate(u))
            return false;
        text += QChar(u);
    }
    return true;
}

// `prefix` followed by the bytes as "xx,xx,...", continued the way regedit
// continues long values: "\" at the end of the line, two blanks in front of
// the next.
QString HexLines(const QString& prefix, const QByteArray& data) {
    QString out = prefix;
    qsizetype lineStart = 0;
    for (qsizetype i = 0; i < data.size(); ++i) {
        QString piece = QStringLiteral("%1").arg(uchar(data.at(i)), 2, 16, QLatin1Char('0'));
        if (i + 1 < data.size())
            piece += u',';
        if (out.size() - lineStart + piece.size() > kLineWidth - 1) {
            out += QStringLiteral("\\\r\n  ");
            lineStart = out.size() - 2;
        }
        out += piece;
    }
    return out;
}

} // namespace

RegistryParseError::RegistryParseError(int line, const QString& reason)
    : std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(reason).toStdString()),
      line_(line), reason_(reason) {}

RegistryStore RegistryStore::Parse(const QByteArray& bytes) {
    const std::vector<SourceLine> lines = SplitLines(DecodeFile(bytes));
    RegistryStore store;

    size_t i = 0;
    while (i < lines.size() && lines[i].text.trimmed().isEmpty())
        ++i;
    if (i == lines.size())
        Fail(1,
             QStringLiteral("the file is empty; a registry file begins with \"%1\"").arg(kHeader));
    {
        QString first = lines[i].text.trimmed();
        if (first.startsWith(QChar(0xFEFF)))
            first.remove(0, 1);
        if (first != kHeader)
            Fail(lines[i].number,
                 QStringLiteral("a registry file begins with \"%1\"").arg(kHeader));
        ++i;
    }

    bool haveKey = false;    // a [key] line was seen
    bool keyDeleted = false; // ... and it was a [-key] line
    QString key;
    for (; i < lines.size(); ++i) {
        const SourceLine& line = lines[i];
        const QString text = TrimEnd(line.text).trimmed();
        if (text.isEmpty() || text.startsWith(u';'))
            continue;

        if (text.startsWith(u'[')) {
            if (!text.endsWith(u']'))
                Fail(line.number, QStringLiteral("a key line ends with \"]\""));
            QString inside = text.mid(1, text.size() - 2);
            keyDeleted = inside.startsWith(u'-');
            if (keyDeleted)
                inside.remove(0, 1);
            key = KeyPathOf(line, inside);
            haveKey = true;
            if (keyDeleted)
                store.DeleteKey(key);
            else
                store.CreateKey(key);
            continue;
        }

        if (!text.startsWith(u'"') && !text.startsWith(u'@'))
            Fail(line.number, QStringLiteral("expected a [key] line or a \"name\"=value line"));
        if (!haveKey)
            Fail(line.number, QStringLiteral("a value comes before the first [key] line"));
        if (keyDeleted)
            Fail(line.number, QStringLiteral("a value below a [-key] line that deletes the key"));

        SourceLine trimmed{line.number, text};
        qsizetype pos = 0;
        QString name;
        if (text.startsWith(u'@'))
            pos = 1;
        else
            name = ReadQuoted(trimmed, pos);
        SkipBlanks(text, pos);
        if (pos >= text.size() || text.at(pos) != u'=')
            Fail(line.number, QStringLiteral("an \"=\" follows the value name"));
        ++pos;
        SkipBlanks(text, pos);
        const QString rest = text.mid(pos);

        if (rest == u"-") {
            store.DeleteValue(key, name);
            continue;
        }
        if (rest.startsWith(u'"')) {
            qsizetype end = 0;
            QString value = ReadQuoted(SourceLine{line.number, rest}, end);
            if (!rest.mid(end).trimmed().isEmpty())
                Fail(line.number, QStringLiteral("text after the closing quote"));
            store.SetValue(key, name, RegType::Sz, StringData(value));
            continue;
        }
        if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            quint32 number = 0;
            if (!ParseHexNumber(rest.mid(6).trimmed(), 8, number))
                Fail(line.number, QStringLiteral("a dword holds 1 to 8 hex digits"));
            store.SetValue(key, name, RegType::Dword, DwordData(number));
            continue;
        }
        if (rest.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            quint32 type = RegType::Binary;
            qsizetype colon = rest.indexOf(u':');
            QString tag = rest.mid(3, colon < 0 ? -1 : colon - 3);
            if (colon < 0 ||
                (!tag.isEmpty() && !(tag.startsWith(u'(') && tag.endsWith(u')') &&
                                     ParseHexNumber(tag.mid(1, tag.size() - 2), 8, type))))
                Fail(line.number, QStringLiteral("hex data begins with \"hex:\" or \"hex(N):\""));
            QByteArray data;
            QString segment = rest.mid(colon + 1);
            int segmentLine = line.number;
            while (segment.endsWith(u'\\')) {
                segment.chop(1);
                ReadHexBytes(segmentLine, segment, data);
                if (++i >= lines.size())
                    Fail(segmentLine,
                         QStringLiteral("hex data continues past the end of the file"));
                segment = lines[i].text.trimmed();
                segmentLine = lines[i].number;
            }
            ReadHexBytes(segmentLine, segment, data);
            store.SetValue(key, name, type, data);
            continue;
        }
        Fail(line.number, QStringLiteral("unknown value \"%1\": expected \"text\", dword:, hex: or "
                                         "hex(N):")
                              .arg(rest.left(20)));
    }
    return store;
}

QByteArray RegistryStore::Serialize() const {
    QString out = kHeader + QStringLiteral("\r\n\r\n");
    for (const Key& key : keys_) {
        out += u'[' + kRoot;
        if (!key.path.isEmpty())
            out += u'\\' + key.path;
        out += QStringLiteral("]\r\n");
        for (const RegistryValue& v : key.values) {
            QString prefix = (v.name.isEmpty() ? QStringLiteral("@") : Quote(v.name)) + u'=';
            QString text;
            if (v.type == RegType::Sz && AsPlainText(v.data, text))
                out += prefix + Quote(text);
            else if (v.type == RegType::Dword && v.data.size() == 4)
                out += prefix + QStringLiteral("dword:%1")
                                    .arg(qFromLittleEndian<quint32>(v.data.constData()), 8, 16,
                                         QLatin1Char('0'));
            else if (v.type == RegType::Binary)
                out += HexLines(prefix + QStringLiteral("hex:"), v.data);
            else
                out += HexLines(prefix + QStringLiteral("hex(%1):").arg(v.type, 0, 16), v.data);
            out += QStringLiteral("\r\n");
        }
        out += QStringLiteral("\r\n");
    }
    return out.toUtf8();
}

QString RegistryStore::NormalizePath(const QString& path) {
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

RegistryStore::Key* RegistryStore::FindKey(const QString& normalized) {
    auto it = std::find_if(keys_.begin(), keys_.end(),
                           [&](const Key& k) { return SamePath(k.path, normalized); });
    return it == keys_.end() ? nullptr : &*it;
}

const RegistryStore::Key* RegistryStore::FindKey(const QString& normalized) const {
    return const_cast<RegistryStore*>(this)->FindKey(normalized);
}

RegistryStore::Key& RegistryStore::CreateNormalizedKey(const QString& normalized) {
    if (Key* existing = FindKey(normalized))
        return *existing;
    // Parents first, so the file lists every key after the one above it.
    if (!normalized.isEmpty()) {
        qsizetype slash = normalized.lastIndexOf(u'\\');
        if (slash > 0)
            CreateNormalizedKey(normalized.left(slash));
    }
    keys_.push_back(Key{normalized, {}});
    return keys_.back();
}

bool RegistryStore::KeyExists(const QString& path) const {
    // The root always exists; every key above a stored key is stored too.
    const QString normalized = NormalizePath(path);
    return normalized.isEmpty() || FindKey(normalized);
}

void RegistryStore::CreateKey(const QString& path) {
    CreateNormalizedKey(NormalizePath(path));
}

bool RegistryStore::DeleteKey(const QString& path) {
    const QString normalized = NormalizePath(path);
    auto doomed = [&](const Key& k) {
        return normalized.isEmpty() || SamePath(k.path, normalized) || IsBelow(k.path, normalized);
    };
    auto end = std::remove_if(keys_.begin(), keys_.end(), doomed);
    bool removed = end != keys_.end();
    keys_.erase(end, keys_.end());
    return removed;
}

QStringList RegistryStore::KeyPaths() const {
    QStringList paths;
    for (const Key& k : keys_)
        paths << k.path;
    return paths;
}

const RegistryValue* RegistryStore::FindValue(const QString& path, const QString& name) const {
    const Key* key = FindKey(NormalizePath(path));
    if (!key)
        return nullptr;
    for (const RegistryValue& v : key->values)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return &v;
    return nullptr;
}

void RegistryStore::SetValue(const QString& path, const QString& name, quint32 type,
                             const QByteArray& data) {
    Key& key = CreateNormalizedKey(NormalizePath(path));
    for (RegistryValue& v : key.values) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.type = type;
            v.data = data;
            return;
        }
    }
    key.values.push_back(RegistryValue{name, type, data});
}

bool RegistryStore::DeleteValue(const QString& path, const QString& name) {
    Key* key = FindKey(NormalizePath(path));
    if (!key)
        return false;
    auto& values = key->values;
    auto it = std::find_if(values.begin(), values.end(), [&](const RegistryValue& v) {
        return v.name.compare(name, Qt::CaseInsensitive) == 0;
    });
    if (it == values.end())
        return false;
    values.erase(it);
    return true;
}

std::vector<RegistryValue> RegistryStore::Values(const QString& path) const {
    const Key* key = FindKey(NormalizePath(path));
    return key ? key->values : std::vector<RegistryValue>{};
}

QByteArray RegistryStore::StringData(const QString& text) {
    QByteArray data;
    data.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        char16_t u = c.unicode();
        data.append(char(u & 0xFF));
        data.append(char(u >> 8));
    }
    data.append('\0');
    data.append('\0');
    return data;
}

QByteArray RegistryStore::DwordData(quint32 value) {
    QByteArray data(4, '\0');
    qToLittleEndian(value, data.data());
    return data;
}

QString RegistryStore::StringFromData(const QByteArray& data) {
    QString text;
    const qsizetype units = data.size() / 2;
    for (qsizetype i = 0; i < units; ++i) {
        char16_t u = qFromLittleEndian<quint16>(data.constData() + 2 * i);
        if (u == 0)
            break;
        text += QChar(u);
    }
    return text;
}
