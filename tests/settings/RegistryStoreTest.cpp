/*
 * Unit tests of RegistryStore on its own, with no file system involved. The data helpers
 * StringData, DwordData and StringFromData turn values into and out of raw bytes. Serialize writes
 * the regedit 5.00 export text in UTF-8 with CRLF line ends, and Parse reads UTF-16 with a
 * byte-order mark, UTF-8 with or without one, and bare LF files. The edit calls (SetValue,
 * CreateKey, DeleteKey, DeleteValue) are checked for case-insensitive paths and for the order of
 * keys and values. Parse failures must name the line and the reason, and the size limits tie what
 * Parse accepts to what Serialize and WrittenSize produce. The helpers in the anonymous namespace
 * build byte inputs that the public API cannot produce.
 */
#include <QStringEncoder>
#include <gtest/gtest.h>

#include "settings/RegistryStore.h"

namespace {

// Most lookups below spell this path in another case, which shows that key paths match without
// regard to case.
const QString kKey = QStringLiteral("Software\\VarnholmSystems\\Zorvdesk\\FormInfo");

QByteArray Hex(const char* spaced) {
    // QByteArray::fromHex skips characters that are not hex digits, so spaced input works as well
    // as the packed strings used here.
    return QByteArray::fromHex(QByteArray(spaced));
}

// The file text with CRLF line ends, as regedit and our writer end lines.
QByteArray Crlf(const char* text) {
    // Every LF is replaced, so the input must not already contain CRLF, or it would end up with CR
    // CR LF.
    return QByteArray(text).replace("\n", "\r\n");
}

QByteArray Utf16WithMark(const QByteArray& utf8) {
    QStringEncoder encoder(QStringConverter::Utf16LE);
    // The FF FE mark comes first, then the text as UTF-16LE. The input must be valid UTF-8, or
    // fromUtf8 replaces the bad bytes before encoding.
    return QByteArray("\xFF\xFE") + QByteArray(encoder.encode(QString::fromUtf8(utf8)));
}

// gtest prints std::string readably when a check fails, but not QString.
std::string Str(const QString& s) {
    return s.toStdString();
}

// UTF-16 text with a byte-order mark, from code units as they are: a lone
// surrogate has no UTF-8 form to start from.
QByteArray Utf16Units(const QString& text, bool bigEndian = false) {
    // Each code unit is split into its two bytes by hand, so a lone surrogate reaches the bytes
    // unchanged instead of being replaced by an encoder.
    QByteArray bytes(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
    for (QChar c : text) {
        const char low = char(c.unicode() & 0xFF);
        const char high = char(c.unicode() >> 8);
        bytes.append(bigEndian ? high : low);
        bytes.append(bigEndian ? low : high);
    }
    return bytes;
}

} // namespace

// StringData appends a two-byte NUL, so "ab" becomes 4 + 2 = 6 bytes and an empty string becomes
// just the NUL. DwordData is little-endian: 200 = 0xc8 becomes c8 00 00 00.
TEST(RegistryStoreData, StringDataIsUtf16WithTerminatingNul) {
    EXPECT_EQ(RegistryStore::StringData(QString()), Hex("0000"));
    EXPECT_EQ(RegistryStore::StringData(QStringLiteral("a")), Hex("61000000"));
    EXPECT_EQ(RegistryStore::StringData(QStringLiteral("ab")).size(), 6);
    EXPECT_EQ(RegistryStore::StringData(QStringLiteral("\u00e9")), Hex("e9000000"));
    EXPECT_EQ(RegistryStore::DwordData(0xFFFFFFFFu), Hex("ffffffff"));
    EXPECT_EQ(RegistryStore::DwordData(200), Hex("c8000000"));
    // Reading stops at the first NUL: the unit after it is ignored.
    EXPECT_EQ(Str(RegistryStore::StringFromData(Hex("610062000000630000"))), "ab");
    // With no NUL, the last whole unit still counts and a trailing odd byte is dropped.
    EXPECT_EQ(Str(RegistryStore::StringFromData(Hex("6100620063"))), "ab"); // no NUL, odd tail
}

TEST(RegistryStoreWrite, WritesTheExportFormatInUtf8WithCrlf) {
    // Each ancestor key gets its own section even though only one key was created explicitly.
    // Values keep insertion order. An empty name is written as @, and text holding CR LF goes out
    // as hex(1) with its NUL terminator.
    RegistryStore store;
    store.CreateKey(QStringLiteral("Software\\VarnholmSystems\\Zorvdesk"));
    store.SetValue(kKey, QStringLiteral("Top"), RegType::Dword, RegistryStore::DwordData(200));
    // -1 converts to 0xFFFFFFFF, so it is written as dword:ffffffff.
    store.SetValue(kKey, QStringLiteral("Left"), RegType::Dword, RegistryStore::DwordData(-1));
    store.SetValue(kKey, QStringLiteral("My \"Call\""), RegType::Sz,
                   RegistryStore::StringData(QStringLiteral("K1ABC\\x \u00d8")));
    store.SetValue(kKey, QString(), RegType::Sz, RegistryStore::StringData(QStringLiteral("d")));
    store.SetValue(kKey, QStringLiteral("Two"), RegType::Sz,
                   RegistryStore::StringData(QStringLiteral("a\r\nb")));
    store.SetValue(kKey, QStringLiteral("Bin"), RegType::Binary, Hex("01ff"));
    store.SetValue(kKey, QStringLiteral("Empty"), RegType::Binary, QByteArray());

    // Every section, including the last, ends with a blank line, and the Ø is written as two raw
    // UTF-8 bytes.
    EXPECT_EQ(store.Serialize().toStdString(),
              Crlf("Windows Registry Editor Version 5.00\n"
                   "\n"
                   "[HKEY_CURRENT_USER\\Software]\n"
                   "\n"
                   "[HKEY_CURRENT_USER\\Software\\VarnholmSystems]\n"
                   "\n"
                   "[HKEY_CURRENT_USER\\Software\\VarnholmSystems\\Zorvdesk]\n"
                   "\n"
                   "[HKEY_CURRENT_USER\\Software\\VarnholmSystems\\Zorvdesk\\FormInfo]\n"
                   "\"Top\"=dword:000000c8\n"
                   "\"Left\"=dword:ffffffff\n"
                   "\"My \\\"Call\\\"\"=\"K1ABC\\\\x \xc3\x98\"\n"
                   "@=\"d\"\n"
                   "\"Two\"=hex(1):61,00,0d,00,0a,00,62,00,00,00\n"
                   "\"Bin\"=hex:01,ff\n"
                   "\"Empty\"=hex:\n"
                   "\n")
                  .toStdString());
}

TEST(RegistryStoreWrite, ContinuesLongHexDataTheWayRegeditDoes) {
    // 60 x's plus "\bin" are 64 characters; with the NUL that is 65 UTF-16 units, or 130 bytes.
    RegistryStore store;
    QString path(60, u'x');
    path += QStringLiteral("\\bin");
    store.SetValue(kKey, QStringLiteral("Path"), RegType::ExpandSz,
                   RegistryStore::StringData(path)); // 130 bytes
    const QByteArray file = store.Serialize();
    const QList<QByteArray> lines = file.split('\n');
    // "Path"=hex(2): then 21 bytes; 25 bytes on each continuation line.
    qsizetype valueLine = 0;
    // Splitting on LF leaves each line's CR at its end, which is why the checks below expect
    // ",\\\r".
    while (valueLine < lines.size() && !lines.at(valueLine).startsWith("\"Path\""))
        ++valueLine;
    ASSERT_LT(valueLine + 1, lines.size());
    QByteArray first = lines.at(valueLine);
    // The first line holds the 14-character prefix plus 21 bytes of three characters each. Those
    // 21 bytes end on the low byte of the 11th unit, so the next line begins with its high byte
    // 00.
    EXPECT_TRUE(first.startsWith("\"Path\"=hex(2):78,00,")) << first.toStdString();
    EXPECT_TRUE(first.endsWith(",\\\r")) << first.toStdString();
    EXPECT_EQ(first.count(','), 21);
    QByteArray second = lines.at(valueLine + 1);
    EXPECT_TRUE(second.startsWith("  00,78,")) << second.toStdString();
    // A continuation line is two spaces, 25 bytes and a trailing backslash: 2 + 75 + 1 = 78
    // characters before the CR.
    EXPECT_EQ(second.count(','), 25);
    // The 80 includes the CR that splitting on LF leaves on each line.
    for (qsizetype i = valueLine; i < lines.size(); ++i)
        EXPECT_LE(lines.at(i).size(), 80) << i;

    // Parsing must join the continuation lines back into a single value.
    RegistryStore back = RegistryStore::Parse(file);
    const RegistryValue* v = back.FindValue(kKey, QStringLiteral("Path"));
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->type, RegType::ExpandSz);
    EXPECT_EQ(Str(RegistryStore::StringFromData(v->data)), Str(path));
}

// Every type and awkward content must come back byte for byte.
TEST(RegistryStoreRoundTrip, KeepsTypeAndDataOfEveryValue) {
    // Includes data that the dword and quoted forms cannot hold: a two-byte dword, text without a
    // NUL or with an odd size, an unknown type number and the empty default name. All of it must
    // still come back with its type and bytes.
    const std::vector<RegistryValue> values = {
        {QStringLiteral("Dword"), RegType::Dword, RegistryStore::DwordData(0x80000001u)},
        {QStringLiteral("Short dword"), RegType::Dword, Hex("0102")},
        {QStringLiteral("Text"), RegType::Sz, RegistryStore::StringData(QStringLiteral("K1ABC"))},
        {QStringLiteral("Empty text"), RegType::Sz, RegistryStore::StringData(QString())},
        {QStringLiteral("Quotes \"and\" \\back\\"), RegType::Sz,
         RegistryStore::StringData(QStringLiteral("say \"hi\" to C:\\radio\\"))},
        {QStringLiteral("Unicode"), RegType::Sz,
         RegistryStore::StringData(QStringLiteral("M\u00fcnchen \u65e5\u672c \U0001F4E1"))},
        {QStringLiteral("Line break"), RegType::Sz,
         RegistryStore::StringData(QStringLiteral("one\ntwo"))},
        {QStringLiteral("Tab"), RegType::Sz, RegistryStore::StringData(QStringLiteral("a\tb"))},
        {QStringLiteral("No NUL"), RegType::Sz, Hex("6100")},
        {QStringLiteral("Odd size"), RegType::Sz, Hex("610000")},
        {QStringLiteral("Zero bytes"), RegType::Sz, QByteArray()},
        {QStringLiteral("Broken surrogate"), RegType::Sz, Hex("3dd800000000")},
        {QStringLiteral("Expand"), RegType::ExpandSz,
         RegistryStore::StringData(QStringLiteral("%HOME%\\log"))},
        {QStringLiteral("Binary"), RegType::Binary, Hex("00ff102030")},
        {QStringLiteral("Long binary"), RegType::Binary, QByteArray(300, '\x5a')},
        {QStringLiteral("Multi"), RegType::MultiSz, Hex("6100000062000000000000")},
        {QStringLiteral("Qword"), RegType::Qword, Hex("0102030405060708")},
        {QStringLiteral("None"), RegType::None, QByteArray()},
        {QStringLiteral("Odd type"), 0x1234u, Hex("ab")},
        {QString(), RegType::Sz, RegistryStore::StringData(QStringLiteral("default"))},
    };
    RegistryStore store;
    for (const auto& v : values)
        store.SetValue(kKey, v.name, v.type, v.data);
    // A key with no values has to survive the round trip on its section line alone.
    store.CreateKey(QStringLiteral("Software\\Empty key"));

    const QByteArray file = store.Serialize();
    RegistryStore back = RegistryStore::Parse(file);
    for (const auto& v : values) {
        const RegistryValue* got = back.FindValue(kKey, v.name);
        ASSERT_NE(got, nullptr) << Str(v.name);
        EXPECT_EQ(got->type, v.type) << Str(v.name);
        EXPECT_EQ(got->data.toHex().toStdString(), v.data.toHex().toStdString()) << Str(v.name);
    }
    // The count shows that no name was lost or duplicated on the way back.
    EXPECT_EQ(back.Values(kKey).size(), values.size());
    EXPECT_TRUE(back.KeyExists(QStringLiteral("Software\\Empty key")));
    // Serializing the parsed store reproduces the file exactly, so repeated saves do not change
    // it.
    EXPECT_EQ(back.Serialize(), file);
    // The size a save checks against the limit is the size it writes.
    EXPECT_EQ(store.WrittenSize(), file.size());
    // Given a limit, WrittenSize may stop counting once it is past the limit: it returns more than
    // 100 but less than the full size.
    EXPECT_GT(store.WrittenSize(100), 100); // counting stops past the limit
    EXPECT_LT(store.WrittenSize(100), file.size());
    // Nothing but printable text and CRLF line ends.
    EXPECT_EQ(file.count('\n'), file.count("\r\n"));
    EXPECT_FALSE(QByteArray(file).replace("\r\n", "").contains('\r'));
}

// A line break of any kind in text (CR, NEL, U+2028, U+2029, as well as LF)
// would cut the quoted value's line in an editor that takes it for a line
// end: such text is written as hex(1) and comes back byte for byte.
TEST(RegistryStoreWrite, TextWithALineBreakOfAnyKindIsWrittenAsHex) {
    // Each row holds one kind of line break; the last row holds all of them together with a CR LF
    // pair.
    const struct {
        const char* name;
        QString text;
    } rows[] = {{"LF", QStringLiteral("a\nb")},
                {"CR", QStringLiteral("a\rb")},
                {"NEL", QStringLiteral("a\u0085b")},
                {"line separator", QStringLiteral("a\u2028b")},
                {"paragraph separator", QStringLiteral("a\u2029b")},
                {"all of them", QStringLiteral("\r\u0085\u2028\u2029\r\n")}};
    for (const auto& row : rows) {
        RegistryStore store;
        const QByteArray data = RegistryStore::StringData(row.text);
        store.SetValue(kKey, QStringLiteral("v"), RegType::Sz, data);
        const QByteArray file = store.Serialize();
        // The value must be written as hex(1) on a single line, with its UTF-16 bytes exactly as
        // StringData gives them.
        EXPECT_NE(file.indexOf("\"v\"=hex(1):" + data.toHex(',') + "\r\n"), -1)
            << row.name << ": " << file.toStdString();
        // Nothing that breaks a line but the CR LF that end lines.
        const QString text = QString::fromUtf8(QByteArray(file).replace("\r\n", ""));
        for (QChar c : {QChar(u'\r'), QChar(u'\n'), QChar(0x85), QChar(0x2028), QChar(0x2029)})
            EXPECT_FALSE(text.contains(c)) << row.name;
        // Reading back must give type Sz again, not a binary type, together with the original
        // text.
        const RegistryStore back = RegistryStore::Parse(file);
        const RegistryValue* value = back.FindValue(kKey, QStringLiteral("v"));
        ASSERT_NE(value, nullptr) << row.name;
        EXPECT_EQ(value->type, RegType::Sz) << row.name;
        EXPECT_EQ(Str(RegistryStore::StringFromData(value->data)), Str(row.text)) << row.name;
    }
    // Read from quotes, as an editor may have left them, too.
    RegistryStore read = RegistryStore::Parse(
        Crlf("Windows Registry Editor Version 5.00\n"
             "[HKEY_CURRENT_USER\\Software\\VarnholmSystems\\Zorvdesk\\FormInfo]\n") +
        "\"v\"=\"a\xc2\x85\xe2\x80\xa8\xe2\x80\xa9\rb\"\r\n");
    EXPECT_EQ(Str(RegistryStore::StringFromData(read.FindValue(kKey, QStringLiteral("v"))->data)),
              Str(QStringLiteral("a\u0085\u2028\u2029\rb")));
    // Written again, the same text becomes hex(1), each UTF-16 unit low byte first; for example
    // U+2028 appears as 28,20.
    EXPECT_NE(read.Serialize().indexOf("\"v\"=hex(1):61,00,85,00,28,20,29,20,0d,00,62,00,00,00"),
              -1);
}

TEST(RegistryStoreRead, ReadsARegeditExportInUtf16) {
    // Contains a hex(2) value that continues on a second line, and a default value that is an
    // empty string.
    const QByteArray text = Crlf(
        "Windows Registry Editor Version 5.00\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\VarnholmSystems\\Zorvdesk]\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\VarnholmSystems\\Zorvdesk\\FormInfo]\n"
        "\"Top\"=dword:000000c8\n"
        "\"StyleIndex\"=dword:ffffffff\n"
        "\n"
        "[HKEY_CURRENT_USER\\Software\\VarnholmSystems\\Zorvdesk\\User_Info]\n"
        "\"MyCall\"=\"K1ABC\"\n"
        "\"Rig\"=\"FT-991 \\\"A\\\"\"\n"
        "\"Antenna\"=hex(2):25,00,55,00,53,00,45,00,52,00,50,00,52,00,4f,00,46,00,49,00,4c,\\\n"
        "  00,45,00,25,00,00,00\n"
        "@=\"\"\n"
        "\n");
    // The same export in four encodings: UTF-16LE with a mark, UTF-8 with CRLF, UTF-8 with bare
    // LF, and UTF-8 behind a UTF-8 mark. All four must read the same.
    for (const QByteArray& bytes :
         {Utf16WithMark(text), text, QByteArray(text).replace("\r\n", "\n"),
          QByteArray("\xEF\xBB\xBF") + text}) {
        RegistryStore store = RegistryStore::Parse(bytes);
        const RegistryValue* top = store.FindValue(kKey, QStringLiteral("top")); // any case
        ASSERT_NE(top, nullptr);
        EXPECT_EQ(top->type, RegType::Dword);
        EXPECT_EQ(top->data, RegistryStore::DwordData(200));
        EXPECT_EQ(store.FindValue(kKey, QStringLiteral("StyleIndex"))->data, Hex("ffffffff"));
        // The lower-case path finds the key stored as User_Info.
        const QString info = QStringLiteral("software\\varnholmsystems\\zorvdesk\\user_info");
        EXPECT_EQ(
            Str(RegistryStore::StringFromData(store.FindValue(info, QStringLiteral("Rig"))->data)),
            "FT-991 \"A\"");
        const RegistryValue* antenna = store.FindValue(info, QStringLiteral("Antenna"));
        ASSERT_NE(antenna, nullptr);
        EXPECT_EQ(antenna->type, RegType::ExpandSz);
        // The hex(2) bytes spanning both lines are joined back into one value before decoding.
        EXPECT_EQ(Str(RegistryStore::StringFromData(antenna->data)), "%USERPROFILE%");
        // An empty quoted string still gets its two-byte NUL.
        EXPECT_EQ(store.FindValue(info, QString())->data, Hex("0000"));
        // The "Software" key never appears in the file, yet it is created as an ancestor and
        // listed first. Keys are listed in order of creation, with the case they were first
        // written in.
        EXPECT_EQ(
            store.KeyPaths(),
            QStringList({QStringLiteral("Software"), QStringLiteral("Software\\VarnholmSystems"),
                         QStringLiteral("Software\\VarnholmSystems\\Zorvdesk"), kKey,
                         QStringLiteral("Software\\VarnholmSystems\\Zorvdesk\\User_Info")}));
    }
}

TEST(RegistryStoreRead, AppliesDeletionsCommentsAndRepeats) {
    // Covers a comment line, spaces around "=" and after the value, a key deleted by [-...], a
    // section reopened in lower case, a value replaced in other case, and a value deleted with
    // "=-".
    RegistryStore store = RegistryStore::Parse(Crlf("Windows Registry Editor Version 5.00\n"
                                                    "; a note of the operator\n"
                                                    "[HKEY_CURRENT_USER\\A\\B]\n"
                                                    "\"x\"=dword:1\n"
                                                    "\"y\" = \"kept\"  \n"
                                                    "\"z\"=\"gone\"\n"
                                                    "[HKEY_CURRENT_USER\\A\\C]\n"
                                                    "[-HKEY_CURRENT_USER\\A\\C]\n"
                                                    "[hkey_current_user\\a\\b]\n"
                                                    "\"X\"=dword:2\n"
                                                    "\"z\"=-\n"));
    // Deleting A\C leaves A, which was created as the parent of A\B.
    EXPECT_FALSE(store.KeyExists(QStringLiteral("A\\C")));
    EXPECT_TRUE(store.KeyExists(QStringLiteral("A")));
    // Only x and y remain: the replacement of x adds no new entry, and z is deleted.
    ASSERT_EQ(store.Values(QStringLiteral("A\\B")).size(), 2u);
    EXPECT_EQ(store.FindValue(QStringLiteral("A\\B"), QStringLiteral("x"))->data,
              RegistryStore::DwordData(2));
    EXPECT_EQ(Str(store.Values(QStringLiteral("A\\B")).at(0).name), "x"); // replaced in place
}

TEST(RegistryStoreEdit, KeysAndValuesFollowTheRegistryRules) {
    RegistryStore store;
    // Leading, trailing and doubled backslashes are dropped, so this path is A\B.
    store.SetValue(QStringLiteral("\\A\\\\B\\"), QStringLiteral("v"), RegType::Dword,
                   RegistryStore::DwordData(1));
    EXPECT_EQ(store.KeyPaths(), QStringList({QStringLiteral("A"), QStringLiteral("A\\B")}));
    // The empty path is the root, which always exists.
    EXPECT_TRUE(store.KeyExists(QString()));
    store.CreateKey(QStringLiteral("A\\B\\C"));
    store.CreateKey(QStringLiteral("AB"));
    // Deleting a\b, in any case, takes A\B\C with it but leaves the sibling AB, so a match must
    // end at a backslash and not just share a prefix.
    EXPECT_TRUE(store.DeleteKey(QStringLiteral("a\\b")));
    EXPECT_EQ(store.KeyPaths(), QStringList({QStringLiteral("A"), QStringLiteral("AB")}));
    // The key is already gone, so the second delete returns false.
    EXPECT_FALSE(store.DeleteKey(QStringLiteral("A\\B")));
    EXPECT_EQ(store.FindValue(QStringLiteral("A\\B"), QStringLiteral("v")), nullptr);
    // Deleting a value that does not exist also returns false.
    EXPECT_FALSE(store.DeleteValue(QStringLiteral("A"), QStringLiteral("v")));
}

struct BadFile {
    // line is the line number the error must report, counted from 1, and reason is a text that
    // must appear somewhere in the message.
    const char* name;
    QByteArray bytes;
    int line;
    const char* reason; // part of the reason
};

void PrintTo(const BadFile& c, std::ostream* os) {
    *os << c.name;
}

class RegistryStoreBadInput : public ::testing::TestWithParam<BadFile> {};

TEST_P(RegistryStoreBadInput, NamesTheLineAndTheFault) {
    // Parse must throw, and what() must begin with "line N: ".
    const BadFile& c = GetParam();
    try {
        RegistryStore::Parse(c.bytes);
        FAIL() << "parsed";
    } catch (const RegistryParseError& e) {
        EXPECT_EQ(e.Line(), c.line) << Str(e.Reason());
        EXPECT_NE(e.Reason().indexOf(QLatin1String(c.reason)), -1) << Str(e.Reason());
        // rfind starting at position 0 only matches at the very start, so this checks the prefix.
        EXPECT_EQ(std::string(e.what()).rfind("line " + std::to_string(c.line) + ": ", 0), 0u);
    }
}

const QByteArray kHead = "Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n";

// "[HKEY_CURRENT_USER\kkk\kkk...]": `levels` names of `length` characters.
QByteArray DeepKeyLine(int levels, int length) {
    // For example, DeepKeyLine(2, 3) gives "[HKEY_CURRENT_USER\kkk\kkk]\r\n".
    QByteArray line = "[HKEY_CURRENT_USER";
    for (int i = 0; i < levels; ++i)
        line += '\\' + QByteArray(length, 'k');
    return line + "]\r\n";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RegistryStoreBadInput,
    ::testing::Values(
        BadFile{"Empty", QByteArray(), 1, "empty"},
        BadFile{"OldHeader", "REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\A]\r\n", 1, "begins with"},
        BadFile{"Binary", QByteArray("\x00\x01\x02", 3), 1, "begins with"},
        BadFile{"ValueBeforeKey", "Windows Registry Editor Version 5.00\r\n\"x\"=dword:1\r\n", 2,
                "before the first [key]"},
        BadFile{"KeyNotClosed", kHead + "[HKEY_CURRENT_USER\\B\r\n", 4, "ends with \"]\""},
        BadFile{"OtherRoot", kHead + "[HKEY_LOCAL_MACHINE\\Software]\r\n", 4, "not below"},
        BadFile{"NoQuotes", kHead + "Top=dword:1\r\n", 4, "expected a [key] line"},
        BadFile{"NoEquals", kHead + "\"Top\" dword:1\r\n", 4, "\"=\""},
        BadFile{"Unterminated", kHead + "\"Top\"=\"abc\r\n", 4, "no closing quote"},
        BadFile{"UnterminatedName", kHead + "\"Top=1\r\n", 4, "no closing quote"},
        BadFile{"BadEscape", kHead + "\"Path\"=\"C:\\radio\"\r\n", 4, "unknown escape \\r"},
        BadFile{"TextAfterQuote", kHead + "\"a\"=\"b\" c\r\n", 4, "after the closing quote"},
        BadFile{"LongDword", kHead + "\"a\"=dword:123456789\r\n", 4, "1 to 8 hex digits"},
        BadFile{"EmptyDword", kHead + "\"a\"=dword:\r\n", 4, "1 to 8 hex digits"},
        BadFile{"DwordNotHex", kHead + "\"a\"=dword:0000000g\r\n", 4, "1 to 8 hex digits"},
        BadFile{"BadHexByte", kHead + "\"a\"=hex:01,2g\r\n", 4, "\"2g\" is not a hex byte"},
        BadFile{"HexByteTooLong", kHead + "\"a\"=hex:123\r\n", 4, "not a hex byte"},
        BadFile{"DoubleComma", kHead + "\"a\"=hex:01,,02\r\n", 4, "empty byte"},
        BadFile{"BadHexType", kHead + "\"a\"=hex(z):01\r\n", 4, "hex(N):"},
        BadFile{"BadOnContinuation", kHead + "\"a\"=hex:01,02,\\\r\n  03,xy\r\n", 5, "\"xy\""},
        BadFile{"ContinuationAtEnd", kHead + "\"a\"=hex:01,\\", 4, "past the end"},
        BadFile{"UnknownType", kHead + "\"a\"=qword:1\r\n", 4, "unknown value"},
        BadFile{"BadUtf8", kHead + "\"a\"=\"\xc3\x28\"\r\n", 4, "UTF-8"},
        BadFile{"ValueInDeletedKey", kHead + "[-HKEY_CURRENT_USER\\A]\r\n\"a\"=dword:1\r\n", 5,
                "[-key]"},
        BadFile{"OddUtf16", Utf16WithMark(kHead + "\"a\"=dword:1").append('x'), 4,
                "middle of a character"},
        // Half a surrogate pair has no UTF-8 form: written back it would turn
        // into "?", and two keys that differ in it into one.
        BadFile{"Utf16KeysWithLoneLowSurrogates",
                Utf16Units(QString::fromUtf8(kHead) + QStringLiteral("[HKEY_CURRENT_USER\\A\\") +
                           QChar(0xDC00) + QStringLiteral("]\r\n\"v\"=dword:1\r\n") +
                           QStringLiteral("[HKEY_CURRENT_USER\\A\\") + QChar(0xDC01) +
                           QStringLiteral("]\r\n\"v\"=dword:2\r\n")),
                4, "U+DC00 is half of a surrogate pair"},
        BadFile{"Utf16ValueNameWithLoneHighSurrogate",
                Utf16Units(QString::fromUtf8(kHead) + QStringLiteral("\"a") + QChar(0xD83D) +
                           QStringLiteral("\"=dword:1\r\n")),
                4, "U+D83D"},
        BadFile{"Utf16HighSurrogateAtTheEnd",
                Utf16Units(QString::fromUtf8(kHead) + QStringLiteral("\"a\"=dword:1\r\n") +
                           QChar(0xD83D)),
                5, "not valid UTF-16"},
        BadFile{"Utf16BigEndianLoneSurrogateInText",
                Utf16Units(QString::fromUtf8(kHead) + QStringLiteral("\"a\"=\"x") + QChar(0xDFFF) +
                               QStringLiteral("y\"\r\n"),
                           true),
                4, "U+DFFF"},
        // A name with a line break would be broken by an editor that
        // normalises line ends.
        BadFile{"KeyNameWithCr", kHead + "[HKEY_CURRENT_USER\\A\\B\rC]\r\n", 4,
                "key name holds the line break U+000D"},
        BadFile{"KeyNameWithLineSeparator", kHead + "[HKEY_CURRENT_USER\\A\xe2\x80\xa8]\r\n", 4,
                "key name holds the line break U+2028"},
        BadFile{"ValueNameWithNel", kHead + "\"a\xc2\x85\"=dword:1\r\n", 4,
                "value name holds the line break U+0085"},
        BadFile{"ValueNameWithParagraphSeparator", kHead + "\"\xe2\x80\xa9\"=\"x\"\r\n", 4,
                "value name holds the line break U+2029"},
        BadFile{"ValueNameWithCrInUtf16", Utf16WithMark(kHead + "\"a\rb\"=dword:1\r\n"), 4,
                "U+000D"},
        // The registry's own limits, and the size of a settings file.
        BadFile{"KeyTooDeep", kHead + DeepKeyLine(RegistryStore::kMaxKeyDepth + 1, 1), 4,
                "513 levels"},
        BadFile{"KeyTenThousandLevels", kHead + DeepKeyLine(10000, 1), 4, "10000 levels"},
        BadFile{"KeyNameTooLong", kHead + DeepKeyLine(2, RegistryStore::kMaxKeyNameLength + 1), 4,
                "256 characters"},
        BadFile{"ValueNameTooLong",
                kHead + "\"" + QByteArray(RegistryStore::kMaxValueNameLength + 1, 'v') +
                    "\"=dword:1\r\n",
                4, "16384 characters"},
        BadFile{"KeysTooLongToWriteBack",
                kHead + DeepKeyLine(RegistryStore::kMaxKeyDepth, RegistryStore::kMaxKeyNameLength),
                4, "written back"},
        BadFile{"FileTooLarge", kHead + QByteArray(RegistryStore::kMaxFileBytes, ';'), 1, "bytes"},
        // Tabs are written back as hex(1) bytes, six characters each.
        BadFile{"GrowsPastTheLimitWhenWrittenBack",
                kHead + "\"a\"=\"" + QByteArray(RegistryStore::kMaxFileBytes / 5, '\t') + "\"\r\n",
                1, "written back"}),
    [](const ::testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// Up to the registry's limits a file is read, and written back the same.
TEST(RegistryStoreRead, TakesKeysAndNamesUpToTheRegistryLimits) {
    // The key line without its brackets; the section call below also drops HKEY_CURRENT_USER from
    // it.
    const QString deep =
        QString::fromLatin1(DeepKeyLine(RegistryStore::kMaxKeyDepth, 1).mid(1)).section(u']', 0, 0);
    const QByteArray file = "Windows Registry Editor Version 5.00\r\n\r\n" +
                            DeepKeyLine(RegistryStore::kMaxKeyDepth, 1) + "\"" +
                            QByteArray(RegistryStore::kMaxValueNameLength, 'v') +
                            "\"=dword:2a\r\n" + DeepKeyLine(3, RegistryStore::kMaxKeyNameLength);
    // The file reaches the full depth, the longest value name and the longest key name, and all
    // must be accepted.
    RegistryStore store = RegistryStore::Parse(file);
    const QString path = deep.section(u'\\', 1);
    const RegistryValue* v =
        store.FindValue(path, QString(RegistryStore::kMaxValueNameLength, u'V')); // any case
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->data, RegistryStore::DwordData(42));
    // The deep chain adds kMaxKeyDepth paths. The last line adds 3 more, because its long first
    // name differs from the single "k".
    EXPECT_EQ(store.KeyPaths().size(), RegistryStore::kMaxKeyDepth + 3);
    // Serializing twice gives the same bytes, so a file at the limits also writes back unchanged.
    EXPECT_EQ(RegistryStore::Parse(store.Serialize()).Serialize(), store.Serialize());
}

// What is read is what a save can write again. A regedit export is UTF-16,
// written back as UTF-8: a CJK character takes two bytes in the one and three
// in the other, so such a file can be read within the limit and outgrow it
// when written. It is read up to the last character that still writes back
// within the limit.
TEST(RegistryStoreRead, ReadsAFileOnlyIfItWritesBackWithinTheLimit) {
    // Each U+65E5 takes two bytes in this UTF-16 input but three in the UTF-8 that Serialize
    // writes.
    auto exportWith = [](qsizetype characters) {
        return Utf16WithMark(kHead + "\"Station\"=\"" +
                             QString(characters, QChar(0x65e5)).toUtf8() + "\"\r\n");
    };
    // The written size of the file without the characters; each added character adds 3 bytes to
    // it.
    const qint64 frame = RegistryStore::Parse(exportWith(0)).WrittenSize();
    // With frame F, most characters give a written size of F + 3×most, the largest that stays
    // within kMaxFileBytes.
    const qsizetype most = qsizetype((RegistryStore::kMaxFileBytes - frame) / 3);
    const QByteArray largest = exportWith(most);
    ASSERT_LE(largest.size(), RegistryStore::kMaxFileBytes);
    RegistryStore store = RegistryStore::Parse(largest);
    const QByteArray written = store.Serialize();
    EXPECT_LE(written.size(), RegistryStore::kMaxFileBytes);
    // The written size is within 3 bytes of the limit, so one more character would pass it.
    EXPECT_GT(written.size() + 3, RegistryStore::kMaxFileBytes);
    EXPECT_EQ(store.WrittenSize(), written.size());
    EXPECT_EQ(RegistryStore::Parse(written).Serialize(), written);

    try {
        RegistryStore::Parse(exportWith(most + 1));
        ADD_FAILURE() << "parsed";
    } catch (const RegistryParseError& e) {
        EXPECT_EQ(e.Line(), 1);
        EXPECT_NE(e.Reason().indexOf(QStringLiteral("written back")), -1) << Str(e.Reason());
    }
}

// Many values in one key, set, replaced in any case and deleted in turns:
// every lookup still finds the right one, in the order of first creation.
TEST(RegistryStoreEdit, ManyValuesInOneKeyKeepTheirNamesAndOrder) {
    // The setup: 20000 values, every odd one deleted by its upper-case name, Value0 replaced as
    // "value0", and Value1 set again after its deletion.
    constexpr int kValues = 20000;
    QByteArray file = kHead;
    for (int i = 0; i < kValues; ++i)
        file +=
            "\"Value" + QByteArray::number(i) + "\"=dword:" + QByteArray::number(i, 16) + "\r\n";
    for (int i = 1; i < kValues; i += 2)
        file += "\"VALUE" + QByteArray::number(i) + "\"=-\r\n";
    file += "\"value0\"=dword:ffffffff\r\n";
    file += "\"Value1\"=dword:7\r\n"; // deleted above: comes back at the end
    RegistryStore store = RegistryStore::Parse(file);
    // The key is looked up in lower case; Values returns them in order of first creation.
    const std::vector<RegistryValue> values = store.Values(QStringLiteral("a"));
    // The 10000 even values plus Value1 re-created at the end make 10001.
    ASSERT_EQ(values.size(), size_t(kValues / 2 + 1));
    // The replacement keeps the name as first written and its position at the front.
    EXPECT_EQ(Str(values.front().name), "Value0");
    EXPECT_EQ(values.front().data, RegistryStore::DwordData(0xffffffffu));
    EXPECT_EQ(Str(values.back().name), "Value1");
    for (int i = 2; i < kValues; i += 2) {
        const RegistryValue* v =
            store.FindValue(QStringLiteral("A"), QStringLiteral("value%1").arg(i));
        ASSERT_NE(v, nullptr) << i;
        EXPECT_EQ(v->data, RegistryStore::DwordData(quint32(i))) << i;
        // The even values keep their relative order, so Value i sits at index i/2.
        EXPECT_EQ(Str(values[size_t(i / 2)].name), Str(QStringLiteral("Value%1").arg(i)));
    }
    EXPECT_EQ(store.FindValue(QStringLiteral("A"), QStringLiteral("Value3")), nullptr);
}

// Deleting and re-creating keys leaves no trace of the old ones.
TEST(RegistryStoreEdit, DeletedKeysComeBackEmptyAndLast) {
    // The setup: a value three levels deep and a sibling key.
    RegistryStore store;
    store.SetValue(QStringLiteral("A\\B\\C"), QStringLiteral("v"), RegType::Dword,
                   RegistryStore::DwordData(1));
    store.CreateKey(QStringLiteral("A\\D"));
    // Deleting a\B takes both B and C, together with C's value.
    EXPECT_TRUE(store.DeleteKey(QStringLiteral("a\\B")));
    EXPECT_FALSE(store.KeyExists(QStringLiteral("A\\B\\C")));
    // Re-creating the key in other case gives new, empty keys with the new spelling; the old value
    // does not return.
    store.CreateKey(QStringLiteral("A\\b\\C"));
    EXPECT_EQ(store.FindValue(QStringLiteral("A\\B\\C"), QStringLiteral("v")), nullptr);
    // The re-created keys come after A\D, in creation order, not in their old place.
    EXPECT_EQ(store.KeyPaths(), QStringList({QStringLiteral("A"), QStringLiteral("A\\D"),
                                             QStringLiteral("A\\b"), QStringLiteral("A\\b\\C")}));
    // Deleting the root removes every key; the second call then finds nothing and returns false.
    EXPECT_TRUE(store.DeleteKey(QString())); // the root: everything goes
    EXPECT_TRUE(store.KeyPaths().isEmpty());
    EXPECT_FALSE(store.DeleteKey(QString()));
    // An empty store still writes the header line and one blank line.
    EXPECT_EQ(store.Serialize(), QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"));
}
