/*
 * Builds the reverse-geocoding request target for a point and reads a "jsonv2" answer into a
 * TGeocodingRequest. An empty, unparsable, non-object or error-carrying answer goes through
 * FailedReverseGeocoding: status "error" and no item. Otherwise the result holds one item, filled
 * from the top-level "display_name" and the "address" object. GeocodingRuleLine and
 * GeocodingItemLines then give the log text for that item.
 */
#include "lookup/GeocodingAnswer.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include "gps/FloatText.h"

namespace {

// A missing member, or one that is not a string, gives an empty string.
QString Member(const QJsonObject& object, const char* name) {
    return object.value(QLatin1String(name)).toString();
}

// The first of the members that is not empty: Nominatim names a settlement
// "city", "town" or "village" by its size, a district of a large city
// "city_district", and an area "region" or "county" by country.
QString FirstFilled(const QJsonObject& object, std::initializer_list<const char*> names) {
    // The order of `names` decides. For {"village":"A","town":"B"} with city, city_district,
    // village, town, the result is "A".
    for (const char* name : names) {
        QString value = Member(object, name);
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString ErrorText(const QJsonValue& error) {
    if (error.isString())
        return error.toString();
    if (error.isObject()) // newer service versions: {"code": 400, "message": "..."}
        return error.toObject().value(QLatin1String("message")).toString();
    // Any other value is written as the compact JSON of {"error": value}; for example, 5 gives
    // {"error":5}.
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{"error", error}}).toJson(QJsonDocument::Compact));
}

} // namespace

QByteArray ReverseGeocodingTarget(double latitude, double longitude) {
    // For 52.5 and 13.4 this gives "/reverse?lat=52.5&lon=13.4&accept-language=&format=jsonv2";
    // accept-language is sent with an empty value.
    return "/reverse?lat=" + QByteArray::fromStdString(FloatToStr(latitude, '.')) +
           "&lon=" + QByteArray::fromStdString(FloatToStr(longitude, '.')) +
           "&accept-language=&format=jsonv2";
}

TGeocodingRequest ReadReverseGeocodingAnswer(const QByteArray& body) {
    // A body of only whitespace counts as empty. It is reported as "empty answer" rather than with
    // the JSON parser's message.
    if (body.trimmed().isEmpty())
        return FailedReverseGeocoding(QStringLiteral("empty answer"));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return FailedReverseGeocoding(parseError.errorString());
    if (!document.isObject())
        return FailedReverseGeocoding(QStringLiteral("answer is not a JSON object"));
    const QJsonObject top = document.object();
    // The error check comes before any address is read, so an answer with both "error" and
    // "address" still gives no item.
    if (top.contains(QLatin1String("error")))
        return FailedReverseGeocoding(ErrorText(top.value(QLatin1String("error"))));

    // A missing "address" gives an empty object. The address fields then stay empty, but the item
    // is still returned with status "OK".
    const QJsonObject address = top.value(QLatin1String("address")).toObject();
    TGeocodingItem item;
    item.Address = Member(top, "display_name");
    item.City = FirstFilled(address, {"city", "city_district", "village", "town"});
    item.Region = FirstFilled(address, {"region", "county"});
    item.Province = Member(address, "state");
    item.PostalCode = Member(address, "postcode");
    item.Country = Member(address, "country");
    item.CountryCode = Member(address, "country_code");
    TGeocodingRequest result;
    result.Items.append(item);
    result.Status = QStringLiteral("OK");
    return result;
}

TGeocodingRequest FailedReverseGeocoding(const QString& why) {
    TGeocodingRequest result;
    result.Status = QStringLiteral("error");
    result.ErrorMessage = why;
    return result;
}

QString GeocodingRuleLine() {
    // 44 dashes.
    return QString(44, QLatin1Char('-'));
}

// The reader never sets ProvinceCode, RegionCode or District, so those three lines show only their
// labels.
QStringList GeocodingItemLines(const TGeocodingItem& item) {
    return {
        QStringLiteral("ADDR: ") + item.Address,       QStringLiteral("CITY: ") + item.City,
        QStringLiteral("REGN: ") + item.Region,        QStringLiteral("PROV: ") + item.Province,
        QStringLiteral("STATE: ") + item.ProvinceCode, QStringLiteral("PCOD: ") + item.PostalCode,
        QStringLiteral("CCOD: ") + item.CountryCode,   QStringLiteral("Country: ") + item.Country,
        QStringLiteral("RCOD: ") + item.RegionCode,    QStringLiteral("DIST: ") + item.District,
    };
}
