// The lookup's rules without a window: the address and the record read from
// an answer.
#include <QJsonDocument>
#include <QJsonParseError>
#include <gtest/gtest.h>

#include "lookup/HamDbAnswer.h"

namespace {

struct TrimCase {
    const char16_t* typed;
    const char16_t* sent;
};

// The cases show that controls such as 1 and 31 are trimmed along with tab, CR, LF and space. The
// no-break space (160) and DEL (127) are kept, and so is any blank between other characters.
TEST(HamDbAnswerTest, TrimsBlanksAndControlCharactersAtBothEndsOnly) {
    const TrimCase cases[] = {
        {u"W1AW", u"W1AW"},
        {u"  w1aw\t", u"w1aw"},
        {u"\r\n\x01K1 ABC\x1f ", u"K1 ABC"}, // inner blank stays
        {u"\u00a0DL1ABC", u"\u00a0DL1ABC"},  // code 160 is not a blank here
        {u"W1AW\x7f", u"W1AW\x7f"},          // nor is 127
        {u" \t ", u""},
        {u"", u""},
    };
    for (const TrimCase& c : cases)
        EXPECT_EQ(TrimCallSign(QString::fromUtf16(c.typed)), QString::fromUtf16(c.sent))
            << QString::fromUtf16(c.typed).toStdString();
}

struct AddressCase {
    const char16_t* callSign;
    const char* path;
};

// The call sign goes into a single percent-encoded segment between /v1/ and /json/Zorv. Slash,
// space, ?, #, % and dots are encoded, while letters, digits and the hyphen stay as typed.
// Non-ASCII letters go as UTF-8 bytes, so Ö becomes %C3%96. An empty sign leaves an empty segment.
TEST(HamDbAnswerTest, CallSignIsOneEncodedPathSegment) {
    const AddressCase cases[] = {
        {u"W1AW", "/v1/W1AW/json/Zorv"},
        {u"w1aw-4", "/v1/w1aw-4/json/Zorv"},
        {u"", "/v1//json/Zorv"},
        {u"DL/W1AW", "/v1/DL%2FW1AW/json/Zorv"},
        {u"K1 ABC", "/v1/K1%20ABC/json/Zorv"},
        {u"a?b#c%d", "/v1/a%3Fb%23c%25d/json/Zorv"},
        {u"../admin", "/v1/%2E%2E%2Fadmin/json/Zorv"},
        {u"\u00d6Z1A", "/v1/%C3%96Z1A/json/Zorv"},
    };
    const QString base = QStringLiteral("https://api.example.org");
    for (const AddressCase& c : cases)
        EXPECT_EQ(HamDbAddress(base, QString::fromUtf16(c.callSign)),
                  base + QString::fromLatin1(c.path));
}

TEST(HamDbAnswerTest, ACallSignOfOneOrTwoDotsIsRefused) {
    // A segment of dots is a folder step to every URL reader, encoded or not.
    for (const char* dots : {".", ".."}) {
        try {
            HamDbAddress(QStringLiteral("https://api.example.org"), QString::fromLatin1(dots));
            // Reached only when HamDbAddress returned instead of throwing.
            ADD_FAILURE() << "no error for " << dots;
        } catch (const LookupAddressError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()),
                      QStringLiteral("Cannot look up \"%1\": not a call sign").arg(dots));
        }
    }
    // Three dots are accepted and encoded as %2E each. The bare base "b" shows that the base
    // itself is not checked.
    EXPECT_EQ(HamDbAddress(QStringLiteral("b"), QStringLiteral("...")), "b/v1/%2E%2E%2E/json/Zorv");
}

// An unset or empty variable falls back to the public service, and a trailing slash on a set value
// is dropped.
TEST(HamDbAnswerTest, BaseComesFromTheEnvironmentElseThePublicService) {
    const QByteArray saved = qgetenv("ZORVDESK_HAMDB_URL");
    qunsetenv("ZORVDESK_HAMDB_URL");
    EXPECT_EQ(HamDbBase(), QStringLiteral("https://api.hamdb.org"));
    qputenv("ZORVDESK_HAMDB_URL", "");
    EXPECT_EQ(HamDbBase(), QStringLiteral("https://api.hamdb.org"));
    qputenv("ZORVDESK_HAMDB_URL", "http://127.0.0.1:8080/");
    EXPECT_EQ(HamDbBase(), QStringLiteral("http://127.0.0.1:8080"));
    // qgetenv gives a null array for an unset variable, which tells "unset" apart from "set but
    // empty" when the earlier value is restored.
    if (saved.isNull())
        qunsetenv("ZORVDESK_HAMDB_URL");
    else
        qputenv("ZORVDESK_HAMDB_URL", saved);
}

// Returns the first field with that name. "<missing>" cannot be confused with a real value, not
// even an empty one.
QString Value(const LookupRecord& record, const char* name) {
    for (const auto& [field, value] : record.fields)
        if (field == QLatin1String(name))
            return value;
    return QStringLiteral("<missing>");
}

// Each member of the object at the dotted path becomes a text field. Strings lose their quotes and
// have their escapes resolved. Numbers, booleans and null appear as their JSON text. Arrays and
// objects appear as compact JSON. Nine members give nine fields, and siblings outside the object,
// such as version and messages, give none.
TEST(HamDbAnswerTest, EveryMemberOfTheObjectBecomesAFieldAsText) {
    const LookupRecord record = ReadLookupRecord(
        R"({"hamdb":{"version":"1","callsign":{"call":"W1AW","fname":"Hiram P.",
            "lat":41.7147,"zip":6111,"active":true,"suffix":null,"alias":["K1A"],
            "addr1":"225 Main St \u00c4 \"Hq\"","nested":{"a":1}},
            "messages":{"status":"OK"}}})",
        QStringLiteral("hamdb.callsign"));
    EXPECT_EQ(record.fields.size(), 9u);
    EXPECT_EQ(Value(record, "call"), QStringLiteral("W1AW"));
    EXPECT_EQ(Value(record, "fname"), QStringLiteral("Hiram P."));
    EXPECT_EQ(Value(record, "addr1"), QStringLiteral("225 Main St \u00c4 \"Hq\""));
    EXPECT_EQ(Value(record, "lat"), QStringLiteral("41.7147"));
    EXPECT_EQ(Value(record, "zip"), QStringLiteral("6111"));
    EXPECT_EQ(Value(record, "active"), QStringLiteral("true"));
    EXPECT_EQ(Value(record, "suffix"), QStringLiteral("null"));
    EXPECT_EQ(Value(record, "alias"), QStringLiteral("[\"K1A\"]"));
    EXPECT_EQ(Value(record, "nested"), QStringLiteral("{\"a\":1}"));
    EXPECT_EQ(Value(record, "version"), QStringLiteral("<missing>")); // outside the object
}

TEST(HamDbAnswerTest, LongValuesAreKeptWhole) {
    const QString longName(300, u'x');
    const LookupRecord record =
        ReadLookupRecord("{\"hamdb\":{\"callsign\":{\"state\":\"" + longName.toUtf8() + "\"}}}",
                         QStringLiteral("hamdb.callsign"));
    EXPECT_EQ(Value(record, "state"), longName);
}

// The expected text is produced by parsing the same bytes here first, so the test follows whatever
// wording the Qt parser uses.
TEST(HamDbAnswerTest, ABodyThatIsNotJsonRaisesTheParsersMessage) {
    for (const QByteArray& body :
         {QByteArray("<html>Bad gateway</html>"), QByteArray(""), QByteArray("{\"hamdb\":")}) {
        QJsonParseError expected;
        QJsonDocument::fromJson(body, &expected);
        try {
            ReadLookupRecord(body, QStringLiteral("hamdb.callsign"));
            ADD_FAILURE() << "no error for " << body.toStdString();
        } catch (const LookupJsonError& e) {
            EXPECT_EQ(QString::fromStdString(e.what()), expected.errorString());
        }
    }
}

// Each body fails to reach an object at the path: a key is missing, an array or string or null
// stands in the way, or the root is an array. The last body shows the path is split at the dot, so
// a key literally named "hamdb.callsign" does not match.
TEST(HamDbAnswerTest, JsonWithoutAnObjectAtThePathNamesThePath) {
    const char* bodies[] = {
        "{}",
        "[]",
        "{\"hamdb\":{}}",
        "{\"hamdb\":{\"messages\":{\"status\":\"NOT_FOUND\"}}}",
        "{\"hamdb\":[{\"callsign\":{}}]}",
        "{\"hamdb\":{\"callsign\":\"W1AW\"}}",
        "{\"hamdb\":{\"callsign\":null}}",
        "{\"hamdb.callsign\":{\"call\":\"W1AW\"}}",
    };
    for (const char* body : bodies) {
        try {
            ReadLookupRecord(body, QStringLiteral("hamdb.callsign"));
            ADD_FAILURE() << "no error for " << body;
        } catch (const LookupJsonError& e) {
            EXPECT_STREQ(e.what(), "hamdb.callsign is not a valid path for the response JSON")
                << body;
        }
    }
}

} // namespace
