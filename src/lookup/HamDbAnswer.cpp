/*
 * Turns the typed call sign into the HamDB request address and reads the station's record from the
 * JSON answer. TrimCallSign cleans the input, and HamDbBase picks the service root from the
 * environment or the default. HamDbAddress joins the root with the encoded call sign.
 * ReadLookupRecord walks the dotted path and flattens the object it finds into name and text
 * pairs.
 */
#include "lookup/HamDbAnswer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QStringList>

QString TrimCallSign(const QString& typed) {
    qsizetype begin = 0;
    qsizetype end = typed.size();
    // Compares code units, so space, tab, newline and NUL (all 32 or below) are dropped; "
    // W1AW\t" gives "W1AW".
    while (begin < end && typed.at(begin).unicode() <= 32)
        ++begin;
    while (end > begin && typed.at(end - 1).unicode() <= 32)
        --end;
    return typed.mid(begin, end - begin);
}

QString HamDbBase() {
    QString base = qEnvironmentVariable("ZORVDESK_HAMDB_URL");
    if (base.isEmpty())
        base = QString::fromLatin1(HamDbDefaultBase);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

QString HamDbAddress(const QString& base, const QString& callSign) {
    // The address passes through the locale's 8-bit text on its way to the
    // client: the call sign carries only what that encoding holds.
    const QString held = QString::fromLocal8Bit(callSign.toLocal8Bit());
    // The "." and ".." check runs on the round-tripped text, which is the text that gets encoded
    // below.
    if (held == u"." || held == u"..")
        throw LookupAddressError(
            QStringLiteral("Cannot look up \"%1\": not a call sign").arg(held).toStdString());
    QByteArray segment;
    // Works on UTF-8 bytes; each byte outside the kept set becomes "%" and two upper-case hex
    // digits. "DL/W1AW" gives "DL%2FW1AW" and "é" gives "%C3%A9".
    for (const char byte : held.toUtf8()) {
        const auto c = static_cast<unsigned char>(byte);
        const bool keep =
            (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        if (keep) {
            segment += char(c);
        } else {
            static constexpr char hex[] = "0123456789ABCDEF";
            segment += '%';
            segment += hex[c >> 4];
            segment += hex[c & 15];
        }
    }
    return base + QStringLiteral("/v1/") + QString::fromLatin1(segment) +
           QStringLiteral("/json/Zorv");
}

namespace {

QString JsonText(const QJsonValue& value) {
    if (value.isString())
        return value.toString();
    // Numbers, booleans, null, objects and arrays as the JSON writer spells
    // them; the one-element array is cut away again.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // For 42 the writer gives "[42]" and the bracket cut leaves "42"; null gives "null". Strings
    // return above, so they carry no quotes.
    return QString::fromUtf8(wrapped.mid(1, wrapped.size() - 2));
}

} // namespace

LookupRecord ReadLookupRecord(const QByteArray& body, const QString& path) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw LookupJsonError(parseError.errorString().toStdString());

    const auto invalidPath = [&path] {
        return LookupJsonError(
            (path + QStringLiteral(" is not a valid path for the response JSON")).toStdString());
    };
    if (!document.isObject())
        throw invalidPath();
    QJsonValue value = document.object();
    // For "hamdb.callsign", each step needs an object holding that name. A missing name, or a step
    // that is not an object, throws the path error.
    for (const QString& name : path.split(u'.')) {
        if (!value.isObject() || !value.toObject().contains(name))
            throw invalidPath();
        value = value.toObject().value(name);
    }
    // The path may lead to a value, but only an object is a record.
    if (!value.isObject())
        throw invalidPath();

    LookupRecord record;
    const QJsonObject object = value.toObject();
    record.fields.reserve(object.size());
    for (auto it = object.begin(); it != object.end(); ++it)
        record.fields.emplace_back(it.key(), JsonText(it.value()));
    return record;
}
