#pragma once
// The text of a web answer: its body read by the charset its Content-Type
// names. No network here; the lookup's REST chain uses it before the JSON
// reader, which reads UTF-8 only.
#include <QByteArray>

// The charset a Content-Type value names, in lower case and without quotes
// ("application/json; charset=\"ISO-8859-1\"" gives "iso-8859-1"); empty when
// it names none.
QByteArray ContentTypeCharset(const QByteArray& contentType);

// The body as UTF-8 for the JSON reader. A body that is valid UTF-8 is UTF-8,
// whatever its label says. Otherwise the label decides; known charsets:
//  - UTF-8 and US-ASCII (its first half): the body is handed on as it is;
//  - ISO-8859-1 (Latin-1) under its registered names: one byte, one letter;
//  - windows-1252: Latin-1 with printable letters in 0x80-0x9F (the euro
//    sign, typographic quotes, dashes).
// No charset means UTF-8. An unknown charset hands the body on as it is, so
// the JSON reader names what it cannot read.
QByteArray AnswerBodyAsUtf8(const QByteArray& body, const QByteArray& contentType);
