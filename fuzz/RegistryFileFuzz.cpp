// The settings file through the registry store's reader and writer. Whatever a
// file holds, reading either fails with a parse error or gives a store within
// the registry's limits whose written form, no larger than a file that is
// read, reads back to the same store and writes the same bytes again. Every
// name read can be written back as it is (UTF-8 carries it, and no line
// break cuts its line), and the written form breaks lines only where it ends
// them with CR LF, so an editor that normalises line ends changes nothing.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <algorithm>
#include <cstdint>

#include "FuzzCheck.h"
#include "settings/RegistryStore.h"

namespace {
bool SameStore(const RegistryStore& a, const RegistryStore& b) {
    const QStringList paths = a.KeyPaths();
    if (paths != b.KeyPaths())
        return false;
    for (const QString& path : paths) {
        const std::vector<RegistryValue> va = a.Values(path);
        const std::vector<RegistryValue> vb = b.Values(path);
        if (va.size() != vb.size())
            return false;
        for (std::size_t i = 0; i < va.size(); ++i)
            if (va[i].name != vb[i].name || va[i].type != vb[i].type || va[i].data != vb[i].data)
                return false;
    }
    return true;
}

// What editors take for the end of a line: LF, CR, NEL and the Unicode line
// and paragraph separators.
bool EndsALine(QChar c) {
    const char16_t u = c.unicode();
    return u == 0x0A || u == 0x0D || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// A name that can be written back as it was read: UTF-8 carries every
// character of it (no half of a surrogate pair, which would come back as
// "?"), and nothing in it ends a line.
bool WritableName(const QString& name) {
    return QString::fromUtf8(name.toUtf8()) == name &&
           std::none_of(name.begin(), name.end(), EndsALine);
}

// A store read from a file keeps the registry's limits and holds only names
// that can be written back, so what it writes back is a file that reads
// again, the same.
void CheckLimits(const RegistryStore& store) {
    for (const QString& path : store.KeyPaths()) {
        const QStringList parts = path.split(u'\\');
        FUZZ_CHECK(parts.size() <= RegistryStore::kMaxKeyDepth);
        for (const QString& part : parts)
            FUZZ_CHECK(part.size() <= RegistryStore::kMaxKeyNameLength &&
                       (!part.isEmpty() || path.isEmpty()) && WritableName(part));
        for (const RegistryValue& value : store.Values(path))
            FUZZ_CHECK(value.name.size() <= RegistryStore::kMaxValueNameLength &&
                       WritableName(value.name));
    }
}

void CheckWrittenForm(const QByteArray& written) {
    FUZZ_CHECK(written.startsWith("Windows Registry Editor Version 5.00\r\n"));
    FUZZ_CHECK(written.endsWith("\r\n"));
    // UTF-8 that an editor shows as written.
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(written);
    FUZZ_CHECK(!decoder.hasError());
    // Lines break only at the CR LF that ends them: text with a line break
    // of any kind went to hex(1), and no name holds one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
        else
            FUZZ_CHECK(!EndsALine(text.at(i)));
    }
    // Every line ends in CR LF, and continued hex data keeps regedit's width.
    // The [key] lines stay within their cap.
    const QList<QByteArray> lines = written.split('\n');
    qint64 keyLineCharacters = 0;
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        FUZZ_CHECK(lines[i].endsWith('\r'));
        if (lines[i].startsWith('['))
            keyLineCharacters += QString::fromUtf8(lines[i]).size() + 1;
        if (lines[i].startsWith("  ") && i > 0 && lines[i - 1].endsWith("\\\r"))
            FUZZ_CHECK(lines[i].size() - 1 <= 80);
    }
    FUZZ_CHECK(lines.last().isEmpty());
    FUZZ_CHECK(keyLineCharacters <= RegistryStore::kMaxKeyLineCharacters);
    // What was read writes back within the limit that reading applies, so a
    // save never leaves a file that the next start refuses.
    FUZZ_CHECK(written.size() <= RegistryStore::kMaxFileBytes);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    RegistryStore first;
    try {
        first = RegistryStore::Parse(bytes);
    } catch (const RegistryParseError& error) {
        FUZZ_CHECK(error.Line() >= 1 && error.Line() <= bytes.count('\n') + 1);
        FUZZ_CHECK(!error.Reason().isEmpty());
        return 0;
    }
    FUZZ_CHECK(bytes.size() <= RegistryStore::kMaxFileBytes);
    CheckLimits(first);
    const QByteArray written = first.Serialize();
    CheckWrittenForm(written);
    // The size a save checks is the size it writes.
    FUZZ_CHECK(first.WrittenSize() == written.size());
    RegistryStore second;
    try {
        second = RegistryStore::Parse(written);
    } catch (const RegistryParseError& error) {
        std::fprintf(stderr, "the written file does not read back: %s\n", error.what());
        FUZZ_CHECK(false);
    }
    FUZZ_CHECK(SameStore(first, second));
    FUZZ_CHECK(second.Serialize() == written);

    // Every value is found again by its name, in any letter case.
    for (const QString& path : first.KeyPaths()) {
        for (const RegistryValue& value : first.Values(path)) {
            const RegistryValue* found = first.FindValue(path, value.name);
            FUZZ_CHECK(found && found->type == value.type && found->data == value.data);
        }
    }
    return 0;
}
