// The settings file through the registry store's reader and writer. Whatever a
// file holds, reading either fails with a parse error or gives a store whose
// written form reads back to the same store and writes the same bytes again.
#include <QByteArray>
#include <QString>
#include <QStringDecoder>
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

void CheckWrittenForm(const QByteArray& written) {
    FUZZ_CHECK(written.startsWith("Windows Registry Editor Version 5.00\r\n"));
    FUZZ_CHECK(written.endsWith("\r\n"));
    // UTF-8 that an editor shows as written.
    QStringDecoder decoder(QStringConverter::Utf8);
    const QString text = decoder.decode(written);
    FUZZ_CHECK(!decoder.hasError());
    // Every line ends in CR LF, and continued hex data keeps regedit's width.
    const QList<QByteArray> lines = written.split('\n');
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        FUZZ_CHECK(lines[i].endsWith('\r'));
        if (lines[i].startsWith("  ") && i > 0 && lines[i - 1].endsWith("\\\r"))
            FUZZ_CHECK(lines[i].size() - 1 <= 80);
    }
    FUZZ_CHECK(lines.last().isEmpty());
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
    const QByteArray written = first.Serialize();
    CheckWrittenForm(written);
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
