#pragma once
// Reverse geocoding with the OpenStreetMap service (Nominatim): the request
// target for a point, and the "jsonv2" answer read into address fields. No
// widget and no network here; the geocoder and the window use these.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The address fields of one place, as the log shows them.
struct TGeocodingItem {
    QString Address;
    QString City;
    QString Region;
    QString Province;
    QString ProvinceCode; // the service has no such field: always empty
    QString PostalCode;
    QString CountryCode;
    QString Country;
    QString RegionCode; // always empty, as above
    QString District;   // always empty, as above
};

// One answer: no item when the service reported an error, sent nothing
// usable, or could not be reached.
struct TGeocodingRequest {
    QList<TGeocodingItem> Items;
    QString Status;       // "OK", or "error" with ErrorMessage
    QString ErrorMessage; // the service's error text, or the transport's
};

// "/reverse?lat=..&lon=..&accept-language=&format=jsonv2": both numbers in the
// general format with up to 15 significant digits and "." whatever the
// user's locale, since the service reads C notation.
QByteArray ReverseGeocodingTarget(double latitude, double longitude);

// Reads a "jsonv2" answer. An object with an "error" member, an empty body,
// anything that is not a JSON object give no item.
TGeocodingRequest ReadReverseGeocodingAnswer(const QByteArray& body);

// A result for an answer that never came (HTTP error, no connection).
TGeocodingRequest FailedReverseGeocoding(const QString& why);

// The log block's first line (44 dashes), then the ten labelled lines of an
// item, in the order the log shows them.
QString GeocodingRuleLine();
QStringList GeocodingItemLines(const TGeocodingItem& item);
