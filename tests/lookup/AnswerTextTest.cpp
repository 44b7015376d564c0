// A web answer's body read by the charset its Content-Type names, before the
// JSON reader sees it.
#include <QString>
#include <gtest/gtest.h>

#include "lookup/AnswerText.h"

namespace {

struct CharsetCase {
    const char* contentType;
    const char* charset;
};

TEST(AnswerTextTest, TheCharsetIsTheContentTypesParameterOfThatName) {
    const CharsetCase cases[] = {
        {"application/json; charset=utf-8", "utf-8"},
        {"application/json;charset=ISO-8859-1", "iso-8859-1"},
        {"application/json; Charset = \"Windows-1252\" ", "windows-1252"},
        {"text/plain; format=flowed; charset=latin1; delsp=yes", "latin1"},
        {"application/json; charset=\"a\\\"b\"", "a\"b"},
        // A ";" or "charset=" inside another parameter's quoted value is that value's.
        {"application/json; note=\"x; charset=koi8-r\"; charset=us-ascii", "us-ascii"},
        {"application/json; note=\"x; charset=koi8-r\"", ""},
        {"application/json", ""},
        {"application/json;", ""},
        {"application/json; charset=", ""},
        {"application/json; charsets=utf-8", ""},
        {"", ""},
    };
    for (const CharsetCase& c : cases)
        EXPECT_EQ(ContentTypeCharset(c.contentType), QByteArray(c.charset)) << c.contentType;
}

struct DecodeCase {
    const char* charset;
    QByteArray body;
    const char16_t* text; // what the JSON reader gets, as text
};

TEST(AnswerTextTest, KnownCharsetsBecomeUtf8) {
    const QByteArray utf8Munich = "M\xc3\xbcnchen";
    const DecodeCase cases[] = {
        {"", utf8Munich, u"M\u00fcnchen"},
        {"utf-8", utf8Munich, u"M\u00fcnchen"},
        {"UTF8", utf8Munich, u"M\u00fcnchen"},
        {"us-ascii", "Munich", u"Munich"},
        {"ascii", utf8Munich, u"M\u00fcnchen"}, // US-ASCII's bytes are UTF-8's
        {"iso-8859-1", "M\xfcnchen", u"M\u00fcnchen"},
        {"ISO_8859-1:1987", "\xc4\xd6\xdc\xdf", u"\u00c4\u00d6\u00dc\u00df"},
        {"latin1", "\x80\x9f\xa0\xff", u"\u0080\u009f\u00a0\u00ff"},
        {"l1", "\xe9", u"\u00e9"},
        {"cp819", "\xe9", u"\u00e9"},
        {"windows-1252", "\x80\x85\x8a\x93x\x94\x96\x99\x9f",
         u"\u20ac\u2026\u0160\u201cx\u201d\u2013\u2122\u0178"},
        {"cp1252", "\x81\x8d\x8f\x90\x9d", u"\u0081\u008d\u008f\u0090\u009d"}, // unassigned
        {"x-cp1252", "\xfc", u"\u00fc"},
        // A body that is valid UTF-8 is UTF-8, whatever its label.
        {"iso-8859-1", utf8Munich, u"M\u00fcnchen"},
        {"latin1", "\xc3\x80\xc3\xbf", u"\u00c0\u00ff"},
        {"windows-1252", "\xe2\x82\xac \xe2\x80\x9cx\xe2\x80\x9d", u"\u20ac \u201cx\u201d"},
        // One byte that UTF-8 cannot read makes the whole body the label's.
        {"iso-8859-1", "M\xc3\xbcnchen \xfc", u"M\u00c3\u00bcnchen \u00fc"},
        {"windows-1252", "\xe2\x82\xac\x80", u"\u00e2\u201a\u00ac\u20ac"},
        {"iso-8859-1", "\xc0\x80", u"\u00c0\u0080"},           // an overlong NUL is no UTF-8
        {"iso-8859-1", "\xed\xa0\x80", u"\u00ed\u00a0\u0080"}, // nor is a surrogate
    };
    for (const DecodeCase& c : cases) {
        const QByteArray contentType =
            *c.charset ? "application/json; charset=" + QByteArray(c.charset) : "application/json";
        EXPECT_EQ(QString::fromUtf8(AnswerBodyAsUtf8(c.body, contentType)),
                  QString::fromUtf16(c.text))
            << c.charset;
    }
}

TEST(AnswerTextTest, EveryLatin1ByteIsItsOwnLetter) {
    QByteArray all;
    for (int byte = 0; byte < 256; ++byte)
        all += char(byte);
    const QString text =
        QString::fromUtf8(AnswerBodyAsUtf8(all, "application/json; charset=iso-8859-1"));
    ASSERT_EQ(text.size(), 256);
    for (int byte = 0; byte < 256; ++byte)
        EXPECT_EQ(text.at(byte).unicode(), byte);
}

TEST(AnswerTextTest, AnUnknownOrUtf8CharsetLeavesTheBytesAsTheyCame) {
    // Not UTF-8: the JSON reader finds it so and says it.
    const QByteArray latin1Munich = "{\"a\":\"M\xfcnchen\"}";
    for (const char* contentType :
         {"application/json", "application/json; charset=utf-8", "application/json; charset=koi8-r",
          "application/json; charset=utf-16", "application/json; charset=iso-8859-15",
          "application/json; charset=latin1x"})
        EXPECT_EQ(AnswerBodyAsUtf8(latin1Munich, contentType), latin1Munich) << contentType;
}

} // namespace
