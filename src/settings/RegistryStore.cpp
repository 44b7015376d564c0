/*
 * Reads a regedit-style export of HKEY_CURRENT_USER into an in-memory tree of keys and values, and
 * writes it back as UTF-8 text with CRLF line ends. Parse decodes the bytes, splits them into
 * numbered lines, checks the header, then applies each [key], [-key] and value line in order; any
 * error is thrown as a RegistryParseError naming a line. Keys live in the vector keys_, with the
 * root at index 0 and each new key appended after its parent; a deleted key stays in the vector
 * with alive cleared and leaves its parent's name map. Write feeds text to a sink, and Serialize
 * and both WrittenSize overloads are built on it, so a size check measures exactly what a save
 * would write.
 */
#include "settings/RegistryStore.h"

#include <QStringDecoder>
#include <QtEndian>
#include <algorithm>
#include <functional>

namespace {

// Parse wants the first non-blank line to be exactly this once trimmed and stripped of a U+FEFF;
// Write emits it followed by one blank line.
const QString kHeader = QStringLiteral("Windows Registry Editor Version 5.00");
// Compared without regard to case in KeyPartsOf; every key line that Write emits begins with it.
const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
// regedit keeps export lines within 80 columns, continuing hex data with "\".
constexpr int kLineWidth = 80;

// ---- reading -----------------------------------------------------------

struct SourceLine {
    // 1-based line in the decoded text; a hex continuation line keeps its own number, so errors
    // point at the line that holds the bad byte.
    int number;
    QString text;
};

// Every parse error leaves through here, so Parse either returns a whole store or throws.
[[noreturn]] void Fail(int line, const QString& reason) {
    throw RegistryParseError(line, reason);
}

// The line (1-based) that the character at `pos` stands on.
int LineAt(const QString& text, qsizetype pos) {
    return int(QStringView(text).left(pos).count(u'\n')) + 1;
}

// "U+DC00"
QString CodePoint(char16_t c) {
    // Pads to four digits and uses upper case: 0xdc00 gives "U+DC00" and 0x85 gives "U+0085".
    return QStringLiteral("U+") + QString::number(uint(c), 16).rightJustified(4, u'0').toUpper();
}

// Half of a surrogate pair alone is no character: written back as UTF-8 it
// would turn into "?", and two names that differ in it into one.
void RefuseUnpairedSurrogates(const QString& text) {
    // A high surrogate directly followed by a low one is stepped over as a pair; any other
    // surrogate fails, such as a low one alone or a high one at the very end.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            Fail(LineAt(text, i), QStringLiteral("the text is not valid UTF-16 (%1 is half of a "
                                                 "surrogate pair, without the other half)")
                                      .arg(CodePoint(c.unicode())));
    }
}

// The file as text: regedit writes UTF-16LE with a byte-order mark, people
// and our own writer UTF-8 (with or without a mark) or plain ASCII.
QString DecodeFile(const QByteArray& bytes) {
    // The two UTF-16 byte-order marks are tried before anything else, so a file with either mark
    // is read as UTF-16 in that byte order.
    for (auto [mark, encoding] :
         {std::pair{QByteArrayView("\xFF\xFE"), QStringConverter::Utf16LE},
          std::pair{QByteArrayView("\xFE\xFF"), QStringConverter::Utf16BE}}) {
        if (!bytes.startsWith(mark))
            continue;
        QByteArray body = bytes.mid(2);
        // With an odd byte count, all but the last byte are decoded only to count the lines, so
        // the error names the line the cut character stands on.
        if (body.size() % 2 != 0) {
            QString text = QStringDecoder(encoding).decode(body.chopped(1));
            Fail(int(text.count(u'\n')) + 1,
                 QStringLiteral("the UTF-16 file ends in the middle of a character"));
        }
        const QString text = QStringDecoder(encoding).decode(body);
        RefuseUnpairedSurrogates(text);
        return text;
    }
    // A UTF-8 mark is dropped; a file with no mark at all is read as UTF-8, which ASCII already
    // is.
    QByteArray body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes;
    QStringDecoder decoder(QStringConverter::Utf8);
    QString text = decoder.decode(body);
    // The whole-file decoder tells only that an error exists; each \n-separated line is decoded
    // again on its own to find the first bad one. The count matches SplitLines, which splits on
    // the same character.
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

// Numbers every piece between \n characters, so text ending in a newline yields a last, empty
// line; a \r before the newline is dropped so CRLF and LF files read alike.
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

// Spaces and tabs only, the blanks allowed around the "=" of a value line.
void SkipBlanks(const QString& s, qsizetype& pos) {
    while (pos < s.size() && (s.at(pos) == u' ' || s.at(pos) == u'\t'))
        ++pos;
}

// A double-quoted text with the export format's two escapes, \\ and \".
// `pos` is at the opening quote and ends after the closing one.
QString ReadQuoted(const SourceLine& line, qsizetype& pos) {
    QString out;
    const QString& s = line.text;
    // Steps over the opening quote the caller stopped on.
    ++pos;
    while (pos < s.size()) {
        QChar c = s.at(pos++);
        if (c == u'"')
            return out;
        if (c == u'\\') {
            // A backslash at the end of the line leaves the loop and is reported as a missing
            // closing quote.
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
    // -1 marks a character that is no hex digit, which ParseHexNumber refuses.
    return -1;
}

// 1 to `maxDigits` hexadecimal digits, nothing else.
bool ParseHexNumber(const QString& text, int maxDigits, quint32& value) {
    // The digit limit also bounds the value: 8 digits reach at most 0xFFFFFFFF, so the quint32
    // cannot overflow, and 2 digits at most 0xFF. A sign or a "0x" prefix fails as a non-digit.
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
    // "01,02," splits into "01", "02" and an empty last item, which is skipped; "01,,02" fails at
    // the empty middle item. An empty segment, as after a bare "hex:", adds no bytes.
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

// A name must come back from the file as it was read: one holding a line
// break would be written back across lines, or broken by the next editor.
void RefuseLineBreak(int line, const QString& kind, const QString& name) {
    // LineBreakIn returns 0 when the name has none, so this fails only on a real break.
    if (const char16_t c = RegistryStore::LineBreakIn(name))
        Fail(line, QStringLiteral("a %1 name holds the line break %2, which a name cannot hold "
                                  "in this file")
                       .arg(kind, CodePoint(c)));
}

// The key path below HKEY_CURRENT_USER of a "[...]" line's inside, as its
// parts, within the registry's limits.
QStringList KeyPartsOf(const SourceLine& line, const QString& inside) {
    // The first part must be the root; "HKEY_CURRENT_USER" alone yields an empty list, which
    // stands for the root key.
    qsizetype slash = inside.indexOf(u'\\');
    QString root = slash < 0 ? inside : inside.left(slash);
    if (root.compare(kRoot, Qt::CaseInsensitive) != 0)
        Fail(line.number, QStringLiteral("the key \"%1\" is not below %2: this file holds the "
                                         "current user's keys only")
                              .arg(inside.left(80), kRoot));
    if (slash < 0)
        return {};
    // Empty parts are dropped, so "HKEY_CURRENT_USER\A\\B\" gives the parts A and B, the same key
    // as "HKEY_CURRENT_USER\A\B".
    const QStringList parts = inside.mid(slash + 1).split(u'\\', Qt::SkipEmptyParts);
    if (parts.size() > RegistryStore::kMaxKeyDepth)
        Fail(line.number, QStringLiteral("a key path of %1 levels; the registry allows %2")
                              .arg(parts.size())
                              .arg(RegistryStore::kMaxKeyDepth));
    for (const QString& part : parts) {
        if (part.size() > RegistryStore::kMaxKeyNameLength)
            Fail(line.number, QStringLiteral("a key name of %1 characters; the registry allows %2")
                                  .arg(part.size())
                                  .arg(RegistryStore::kMaxKeyNameLength));
        RefuseLineBreak(line.number, QStringLiteral("key"), part);
    }
    return parts;
}

// ---- writing -----------------------------------------------------------

QString Quote(const QString& text) {
    // The reverse of ReadQuoted: only backslash and quote get escaped, so any text Quote makes
    // reads back unchanged.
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
// NUL, no other NUL, no control character, no line break of any kind, no
// broken surrogate pair. Anything else is written as hex(1) so no byte is lost
// and every value stays on its line.
bool AsPlainText(const QByteArray& data, QString& text) {
    // A REG_SZ holding "hi" is 68 00 69 00 00 00: an even byte count, at least the two bytes of
    // the terminator.
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    const qsizetype units = data.size() / 2;
    auto unitAt = [&](qsizetype i) {
        return qFromLittleEndian<quint16>(reinterpret_cast<const uchar*>(data.constData()) + 2 * i);
    };
    // Without a terminating NUL unit the data would not survive a round trip as text, so it goes
    // out as hex(1).
    if (unitAt(units - 1) != 0)
        return false;
    text.clear();
    for (qsizetype i = 0; i < units - 1; ++i) {
        char16_t u = unitAt(i);
        // A NUL inside the data fails here too, being below 0x20.
        if (u < 0x20 || u == 0x7F || RegistryStore::BreaksLine(u))
            return false;
        if (QChar::isHighSurrogate(u)) {
            // The low half must lie before the terminator; a pair cut by it fails.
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
// the next. Each physical line goes to `put` with its line end; false when
// `put` asked to stop.
template <class Put> bool PutHexLines(Put&& put, const QString& prefix, const QByteArray& data) {
    QString line = prefix;
    for (qsizetype i = 0; i < data.size(); ++i) {
        QString piece = QStringLiteral("%1").arg(uchar(data.at(i)), 2, 16, QLatin1Char('0'));
        if (i + 1 < data.size())
            piece += u',';
        // Each piece is "xx," (three characters, the last byte two); the line is broken when
        // adding a piece would pass 79 characters, leaving the 80th for the "\". A long prefix is
        // broken off before the first byte.
        if (line.size() + piece.size() > kLineWidth - 1) {
            if (!put(line + QStringLiteral("\\\r\n")))
                return false;
            line = QStringLiteral("  ");
        }
        line += piece;
    }
    // Empty data still gives one line, the prefix alone, which Parse reads back as no bytes.
    return put(line + QStringLiteral("\r\n"));
}

// A key's "[HKEY_CURRENT_USER\path]" line; the root's has no path.
QString KeyLine(const QString& path) {
    QString line = u'[' + kRoot;
    if (!path.isEmpty())
        line += u'\\' + path;
    return line + QStringLiteral("]\r\n");
}

// One value's line, or lines for continued hex data.
template <class Put> bool PutValue(Put&& put, const RegistryValue& v) {
    // An empty name is the key's default value, written "@"; a value read as ""= therefore comes
    // back as @=.
    const QString prefix = (v.name.isEmpty() ? QStringLiteral("@") : Quote(v.name)) + u'=';
    QString text;
    if (v.type == RegType::Sz && AsPlainText(v.data, text))
        return put(prefix + Quote(text) + QStringLiteral("\r\n"));
    // Only a 4-byte dword is written as dword:; 42 gives "dword:0000002a". Any other length falls
    // through to hex(4).
    if (v.type == RegType::Dword && v.data.size() == 4)
        return put(prefix + QStringLiteral("dword:%1\r\n")
                                .arg(qFromLittleEndian<quint32>(v.data.constData()), 8, 16,
                                     QLatin1Char('0')));
    if (v.type == RegType::Binary)
        return PutHexLines(put, prefix + QStringLiteral("hex:"), v.data);
    // Every other type, and a REG_SZ that AsPlainText refuses, is written as hex(N) with N in
    // lower-case hex, which Parse reads back with the same type.
    return PutHexLines(put, prefix + QStringLiteral("hex(%1):").arg(v.type, 0, 16), v.data);
}

} // namespace

// what() reads "line N: reason"; the number and reason are also kept apart for callers.
RegistryParseError::RegistryParseError(int line, const QString& reason)
    : std::runtime_error(QStringLiteral("line %1: %2").arg(line).arg(reason).toStdString()),
      line_(line), reason_(reason) {}

RegistryStore RegistryStore::Parse(const QByteArray& bytes) {
    // The size is checked on the raw bytes before any decoding.
    if (bytes.size() > kMaxFileBytes)
        Fail(1, QStringLiteral("the file holds %1 bytes; a settings file holds at most %2")
                    .arg(bytes.size())
                    .arg(kMaxFileBytes));
    const std::vector<SourceLine> lines = SplitLines(DecodeFile(bytes));
    RegistryStore store;

    size_t i = 0;
    // Blank lines before the header are allowed.
    while (i < lines.size() && lines[i].text.trimmed().isEmpty())
        ++i;
    if (i == lines.size())
        Fail(1,
             QStringLiteral("the file is empty; a registry file begins with \"%1\"").arg(kHeader));
    {
        QString first = lines[i].text.trimmed();
        // A U+FEFF that survived decoding at the start of the header line is ignored.
        if (first.startsWith(QChar(0xFEFF)))
            first.remove(0, 1);
        if (first != kHeader)
            Fail(lines[i].number,
                 QStringLiteral("a registry file begins with \"%1\"").arg(kHeader));
        ++i;
    }

    bool haveKey = false;    // a [key] line was seen
    bool keyDeleted = false; // ... and it was a [-key] line
    int key = 0;             // index of the current key
    for (; i < lines.size(); ++i) {
        const SourceLine& line = lines[i];
        // TrimEnd removes trailing whitespace and trimmed() the leading, so indented and commented
        // lines are recognised.
        const QString text = TrimEnd(line.text).trimmed();
        if (text.isEmpty() || text.startsWith(u';'))
            continue;

        if (text.startsWith(u'[')) {
            if (!text.endsWith(u']'))
                Fail(line.number, QStringLiteral("a key line ends with \"]\""));
            QString inside = text.mid(1, text.size() - 2);
            // "[-path]" deletes the key and everything below it.
            keyDeleted = inside.startsWith(u'-');
            if (keyDeleted)
                inside.remove(0, 1);
            const QStringList parts = KeyPartsOf(line, inside);
            haveKey = true;
            if (keyDeleted) {
                // Deleting a key that is not there is no error, as in regedit files.
                const int doomed = store.FindKeyIndex(parts);
                if (doomed >= 0)
                    store.DeleteKeyAt(doomed);
                continue;
            }
            key = store.CreateKeyIndex(parts);
            // keyLineCharacters_ grows only when CreateKeyIndex makes new keys, so naming an
            // existing key again adds nothing.
            if (store.keyLineCharacters_ > kMaxKeyLineCharacters)
                Fail(line.number, QStringLiteral("the keys would take more than %1 characters "
                                                 "when written back")
                                      .arg(kMaxKeyLineCharacters));
            continue;
        }

        if (!text.startsWith(u'"') && !text.startsWith(u'@'))
            Fail(line.number, QStringLiteral("expected a [key] line or a \"name\"=value line"));
        if (!haveKey)
            Fail(line.number, QStringLiteral("a value comes before the first [key] line"));
        // Values after a [-key] line belong to no key until the next [key] line.
        if (keyDeleted)
            Fail(line.number, QStringLiteral("a value below a [-key] line that deletes the key"));

        // The trimmed text is wrapped so the positions ReadQuoted returns match `text`.
        SourceLine trimmed{line.number, text};
        qsizetype pos = 0;
        QString name;
        if (text.startsWith(u'@'))
            pos = 1;
        else
            name = ReadQuoted(trimmed, pos);
        // Checked on the unescaped name, as the registry counts it.
        if (name.size() > kMaxValueNameLength)
            Fail(line.number,
                 QStringLiteral("a value name of %1 characters; the registry allows %2")
                     .arg(name.size())
                     .arg(kMaxValueNameLength));
        RefuseLineBreak(line.number, QStringLiteral("value"), name);
        SkipBlanks(text, pos);
        if (pos >= text.size() || text.at(pos) != u'=')
            Fail(line.number, QStringLiteral("an \"=\" follows the value name"));
        ++pos;
        SkipBlanks(text, pos);
        const QString rest = text.mid(pos);

        // "name"=- deletes the value; a value that is not there is quietly skipped.
        if (rest == u"-") {
            store.DeleteValueAt(key, name);
            continue;
        }
        if (rest.startsWith(u'"')) {
            qsizetype end = 0;
            QString value = ReadQuoted(SourceLine{line.number, rest}, end);
            if (!rest.mid(end).trimmed().isEmpty())
                Fail(line.number, QStringLiteral("text after the closing quote"));
            // Kept as UTF-16LE with a terminating NUL, the same bytes a REG_SZ value holds.
            store.SetValueAt(key, name, RegType::Sz, StringData(value));
            continue;
        }
        if (rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)) {
            quint32 number = 0;
            // Case-insensitive tag with 1 to 8 digits: "DWORD:2A" gives 42.
            if (!ParseHexNumber(rest.mid(6).trimmed(), 8, number))
                Fail(line.number, QStringLiteral("a dword holds 1 to 8 hex digits"));
            store.SetValueAt(key, name, RegType::Dword, DwordData(number));
            continue;
        }
        if (rest.startsWith(QLatin1String("hex"), Qt::CaseInsensitive)) {
            quint32 type = RegType::Binary;
            qsizetype colon = rest.indexOf(u':');
            // The text between "hex" and the colon: empty for "hex:", which keeps the Binary type,
            // or "(7)" for "hex(7):", which sets type 7.
            QString tag = rest.mid(3, colon < 0 ? -1 : colon - 3);
            if (colon < 0 ||
                (!tag.isEmpty() && !(tag.startsWith(u'(') && tag.endsWith(u')') &&
                                     ParseHexNumber(tag.mid(1, tag.size() - 2), 8, type))))
                Fail(line.number, QStringLiteral("hex data begins with \"hex:\" or \"hex(N):\""));
            QByteArray data;
            QString segment = rest.mid(colon + 1);
            int segmentLine = line.number;
            // Each "\" at a line end pulls the next line in as more data, whatever it holds; `i`
            // advances here, so the outer loop resumes after the last continuation line.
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
            store.SetValueAt(key, name, type, data);
            continue;
        }
        // Only the first 20 characters are quoted, keeping the message short.
        Fail(line.number, QStringLiteral("unknown value \"%1\": expected \"text\", dword:, hex: or "
                                         "hex(N):")
                              .arg(rest.left(20)));
    }
    // What is read must be what a save can write again: a file that the next
    // start would refuse once written back (text grown into hex lines, UTF-16
    // grown into UTF-8) is refused now, while it still can be set aside whole.
    if (store.WrittenSize(kMaxFileBytes) > kMaxFileBytes)
        Fail(1, QStringLiteral("written back, the settings would take more than the %1 bytes a "
                               "settings file holds")
                    .arg(kMaxFileBytes));
    return store;
}

void RegistryStore::Write(const std::function<bool(const QByteArray&)>& sink) const {
    auto put = [&](const QString& text) { return sink(text.toUtf8()); };
    // A false from the sink stops the output at once, here and after every later line.
    if (!put(kHeader + QStringLiteral("\r\n\r\n")))
        return;
    // Full paths, built parent first: every key comes after the one above it.
    std::vector<QString> paths(keys_.size());
    for (size_t index = 0; index < keys_.size(); ++index) {
        const Key& key = keys_[index];
        if (!key.alive)
            continue;
        // A parent always has a lower index than its children, so its path is built by the time a
        // child needs it; the root's path stays empty.
        if (index > 0) {
            const QString& parentPath = paths[size_t(key.parent)];
            paths[index] = parentPath.isEmpty() ? key.name : parentPath + u'\\' + key.name;
        } else if (!rootListed_ && key.values.size() == size_t(key.removedValues)) {
            continue;
        }
        if (!put(KeyLine(paths[index])))
            return;
        for (const Slot& slot : key.values)
            if (slot.alive && !PutValue(put, slot.value))
                return;
        if (!put(QStringLiteral("\r\n")))
            return;
    }
}

QByteArray RegistryStore::Serialize() const {
    QByteArray out;
    // The sink never refuses, so the whole text is collected.
    Write([&](const QByteArray& piece) {
        out += piece;
        return true;
    });
    return out;
}

// The bytes one value's lines take in UTF-8, computed by writing them to a counter.
qint64 RegistryStore::WrittenSize(const RegistryValue& value) {
    qint64 size = 0;
    PutValue(
        [&](const QString& text) {
            size += text.toUtf8().size();
            return true;
        },
        value);
    return size;
}

qint64 RegistryStore::WrittenKeySize(const QString& path) {
    // With the blank CRLF line after its values: "[HKEY_CURRENT_USER\A]\r\n" is 23 bytes, so 25.
    return KeyLine(path).toUtf8().size() + 2; // and the blank line after its values
}

qint64 RegistryStore::WrittenSize(qint64 limit) const {
    qint64 size = 0;
    // Stops as soon as the count passes `limit`, so a result above `limit` only says "too big" and
    // not by how much; the work stays bounded by the limit.
    Write([&](const QByteArray& piece) {
        size += piece.size();
        return size <= limit;
    });
    return size;
}

bool RegistryStore::BreaksLine(char16_t c) {
    // LF, CR, NEL, LINE SEPARATOR and PARAGRAPH SEPARATOR: the characters an editor may take as
    // the end of a line.
    return c == 0x0A || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}

char16_t RegistryStore::LineBreakIn(const QString& name) {
    for (QChar c : name)
        if (BreaksLine(c.unicode()))
            return c.unicode();
    // 0 means the name holds none of them.
    return 0;
}

QString RegistryStore::NormalizePath(const QString& path) {
    // "\A\\B\" gives "A\B"; letter case is kept.
    return path.split(u'\\', Qt::SkipEmptyParts).join(u'\\');
}

// The single default element is the root key, at index 0.
RegistryStore::RegistryStore() : keys_(1), keyLineCharacters_(0) {}

QString RegistryStore::Fold(const QString& name) {
    // Key and value names are compared case-folded; a stored name keeps the case it was first
    // created with.
    return name.toCaseFolded();
}

int RegistryStore::FindKeyIndex(const QStringList& parts) const {
    int index = 0;
    for (const QString& part : parts) {
        // Deleted keys are gone from their parent's map, so a path through one is never found; an
        // empty path gives 0, the root.
        index = keys_[size_t(index)].childByName.value(Fold(part), -1);
        if (index < 0)
            return -1;
    }
    return index;
}

int RegistryStore::FindKeyIndex(const QString& path) const {
    return FindKeyIndex(path.split(u'\\', Qt::SkipEmptyParts));
}

int RegistryStore::CreateKeyIndex(const QStringList& parts) {
    // Naming the root explicitly makes it listed, so Write keeps its line even with no values.
    if (parts.isEmpty())
        rootListed_ = true;
    int index = 0;
    for (const QString& part : parts) {
        const QString folded = Fold(part);
        const int child = keys_[size_t(index)].childByName.value(folded, -1);
        if (child >= 0) {
            index = child;
            continue;
        }
        Key key;
        key.name = part;
        key.parent = index;
        // Characters of the path below the root: for A\B, A is 0+0+1 = 1 and B is 1+1+1 = 3.
        key.pathLength = keys_[size_t(index)].pathLength + (index > 0 ? 1 : 0) + part.size();
        // For "A" that is 1 + 17 + 5 = 23, the length of "[HKEY_CURRENT_USER\A]" and CRLF.
        keyLineCharacters_ += key.pathLength + kRoot.size() + 5; // "[", "\\", "]", CRLF
        const int created = int(keys_.size());
        // The key is pushed before its parent is indexed again, as push_back may move the
        // elements.
        keys_.push_back(std::move(key));
        keys_[size_t(index)].children.push_back(created);
        keys_[size_t(index)].childByName.insert(folded, created);
        index = created;
    }
    return index;
}

int RegistryStore::CreateKeyIndex(const QString& path) {
    return CreateKeyIndex(path.split(u'\\', Qt::SkipEmptyParts));
}

bool RegistryStore::KeyExists(const QString& path) const {
    // The root always exists; every key above a stored key is stored too.
    return FindKeyIndex(path) >= 0;
}

void RegistryStore::CreateKey(const QString& path) {
    CreateKeyIndex(path);
}

void RegistryStore::DeleteKeyAt(int key) {
    // Everything below goes too; each key is taken down once, so repeated
    // deletions cost no more than the keys they remove.
    std::vector<int> doomed{key};
    // Uses its own stack instead of recursion, so deep trees cannot exhaust the call stack.
    while (!doomed.empty()) {
        Key& k = keys_[size_t(doomed.back())];
        doomed.pop_back();
        // A child's index stays in `children` after it is deleted; the alive test keeps it from
        // being taken down twice.
        for (int child : k.children)
            if (keys_[size_t(child)].alive)
                doomed.push_back(child);
        k.children.clear();
        k.childByName.clear();
        k.values.clear();
        k.valueByName.clear();
        k.removedValues = 0;
        // The root is emptied but stays alive, so index 0 is always a usable key.
        if (&k != &keys_[0])
            k.alive = false;
    }
    if (key == 0) {
        rootListed_ = false;
        return;
    }
    // Only the map entry is removed; the parent's `children` still lists the dead index, which
    // Write and KeyPaths skip by its alive flag.
    Key& parent = keys_[size_t(keys_[size_t(key)].parent)];
    parent.childByName.remove(Fold(keys_[size_t(key)].name));
}

bool RegistryStore::DeleteKey(const QString& path) {
    const QStringList parts = path.split(u'\\', Qt::SkipEmptyParts);
    if (parts.isEmpty()) {
        // Whether deleting the root removes anything: a listed root, any child, or a live value.
        bool any = rootListed_ || !keys_[0].childByName.isEmpty() ||
                   keys_[0].values.size() > size_t(keys_[0].removedValues);
        DeleteKeyAt(0);
        return any;
    }
    const int key = FindKeyIndex(parts);
    if (key < 0)
        return false;
    DeleteKeyAt(key);
    return true;
}

QStringList RegistryStore::KeyPaths() const {
    QStringList paths;
    std::vector<QString> built(keys_.size());
    for (size_t index = 0; index < keys_.size(); ++index) {
        const Key& key = keys_[index];
        if (!key.alive)
            continue;
        if (index == 0) {
            // The root appears as an empty path under the same condition Write uses for its line.
            if (rootListed_ || key.values.size() > size_t(key.removedValues))
                paths << QString();
            continue;
        }
        const QString& parentPath = built[size_t(key.parent)];
        built[index] = parentPath.isEmpty() ? key.name : parentPath + u'\\' + key.name;
        paths << built[index];
    }
    return paths;
}

const RegistryValue* RegistryStore::FindValue(const QString& path, const QString& name) const {
    const int key = FindKeyIndex(path);
    if (key < 0)
        return nullptr;
    const Key& k = keys_[size_t(key)];
    const int slot = k.valueByName.value(Fold(name), -1);
    // The pointer is into the key's value vector and is not stable across a later set or delete on
    // that key, which may grow or compact it.
    return slot < 0 ? nullptr : &k.values[size_t(slot)].value;
}

void RegistryStore::SetValueAt(int key, const QString& name, quint32 type, const QByteArray& data) {
    Key& k = keys_[size_t(key)];
    const QString folded = Fold(name);
    const int slot = k.valueByName.value(folded, -1);
    // An existing value keeps its name's case and its place; only type and data change.
    if (slot >= 0) {
        k.values[size_t(slot)].value.type = type;
        k.values[size_t(slot)].value.data = data;
        return;
    }
    k.valueByName.insert(folded, int(k.values.size()));
    // New values go at the end, so Write and Values keep the order values were first set.
    k.values.push_back(Slot{RegistryValue{name, type, data}, true});
}

void RegistryStore::SetValue(const QString& path, const QString& name, quint32 type,
                             const QByteArray& data) {
    SetValueAt(CreateKeyIndex(path), name, type, data);
}

bool RegistryStore::DeleteValueAt(int key, const QString& name) {
    Key& k = keys_[size_t(key)];
    const auto found = k.valueByName.constFind(Fold(name));
    if (found == k.valueByName.cend())
        return false;
    // The slot stays in place but dead, so other slots keep their indexes in valueByName.
    k.values[size_t(*found)].alive = false;
    k.valueByName.erase(found);
    ++k.removedValues;
    // Compact once most slots are removed, so a long run of sets and
    // deletions stays linear in time and bounded in memory.
    if (k.removedValues > 16 && size_t(k.removedValues) * 2 > k.values.size()) {
        // With 40 slots and 21 removed (21 > 16, 42 > 40), the 19 live slots are copied in order
        // and every index in valueByName is rebuilt.
        std::vector<Slot> live;
        live.reserve(k.values.size() - size_t(k.removedValues));
        k.valueByName.clear();
        for (Slot& slot : k.values) {
            if (!slot.alive)
                continue;
            k.valueByName.insert(Fold(slot.value.name), int(live.size()));
            live.push_back(std::move(slot));
        }
        k.values = std::move(live);
        k.removedValues = 0;
    }
    return true;
}

bool RegistryStore::DeleteValue(const QString& path, const QString& name) {
    const int key = FindKeyIndex(path);
    return key >= 0 && DeleteValueAt(key, name);
}

std::vector<RegistryValue> RegistryStore::Values(const QString& path) const {
    std::vector<RegistryValue> values;
    const int key = FindKeyIndex(path);
    if (key < 0)
        return values;
    for (const Slot& slot : keys_[size_t(key)].values)
        if (slot.alive)
            values.push_back(slot.value);
    return values;
}

QByteArray RegistryStore::StringData(const QString& text) {
    QByteArray data;
    data.reserve((text.size() + 1) * 2);
    for (QChar c : text) {
        char16_t u = c.unicode();
        // Low byte first: "hi" gives 68 00 69 00, then the two NUL bytes below.
        data.append(char(u & 0xFF));
        data.append(char(u >> 8));
    }
    data.append('\0');
    data.append('\0');
    return data;
}

QByteArray RegistryStore::DwordData(quint32 value) {
    QByteArray data(4, '\0');
    // Little-endian: 42 gives 2a 00 00 00.
    qToLittleEndian(value, data.data());
    return data;
}

QString RegistryStore::StringFromData(const QByteArray& data) {
    QString text;
    const qsizetype units = data.size() / 2;
    // Reads up to the first NUL unit, or to the end when there is none; a trailing odd byte is
    // ignored.
    for (qsizetype i = 0; i < units; ++i) {
        char16_t u = qFromLittleEndian<quint16>(data.constData() + 2 * i);
        if (u == 0)
            break;
        text += QChar(u);
    }
    return text;
}
