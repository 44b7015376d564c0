#pragma once
// The HamDB call-sign lookup without any widget: the request address and the
// record read from the answer's JSON.
#include <QByteArray>
#include <QString>
#include <array>
#include <stdexcept>
#include <utility>
#include <vector>

// The public service; ZORVDESK_HAMDB_URL replaces it (a mirror, a local test server).
inline constexpr const char* HamDbDefaultBase = "https://api.hamdb.org";
// The object of the answer that holds the station's record.
inline constexpr const char* HamDbRecordPath = "hamdb.callsign";

// The record's sixteen members in the order the grid shows them, each with the
// width its column gets after every completed lookup (-1: the last column is
// left as the grid binding lays it out).
struct LookupColumn {
    const char* field;
    int width;
};
inline constexpr std::array<LookupColumn, 16> LookupColumns{{{"call", 75},
                                                             {"class", 35},
                                                             {"expires", 100},
                                                             {"status", 50},
                                                             {"grid", 75},
                                                             {"lat", 105},
                                                             {"lon", 105},
                                                             {"fname", 150},
                                                             {"mi", 50},
                                                             {"name", 150},
                                                             {"suffix", 75},
                                                             {"addr1", 250},
                                                             {"addr2", 250},
                                                             {"state", 75},
                                                             {"zip", 100},
                                                             {"country", -1}}};

// The call sign as typed, less blanks and control characters (codes 32 and
// below) at both ends; case and inner characters stay.
QString TrimCallSign(const QString& typed);

// The service's base address: ZORVDESK_HAMDB_URL when set and not empty,
// otherwise the public service; without a trailing "/".
QString HamDbBase();

// A call sign that cannot be put into the address; what() is the operator's message.
class LookupAddressError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// base + "/v1/" + call sign + "/json/Zorv". The call sign is one path segment:
// everything but ASCII letters, digits and "-" is percent-encoded, so "/",
// "?", "#", "%" or "../" typed into the field cannot change which resource is
// asked for (a portable call such as "DL/W1AW" stays one segment). URL readers
// treat "%2E" as ".", so a call sign of just "." or ".." would still name a
// folder step: it raises LookupAddressError instead.
QString HamDbAddress(const QString& base, const QString& callSign);

// A JSON answer that cannot be read as a record: not JSON at all, or JSON
// without an object at the record's path. what() is the operator's message.
class LookupJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One looked-up record: every member of the object, in the answer's order of
// names, each as text (strings as they are, other values as their JSON text).
struct LookupRecord {
    std::vector<std::pair<QString, QString>> fields;
};

// Reads the object at `path` (member names joined by ".") of a JSON answer.
// Throws LookupJsonError with the JSON parser's message for a body that is not
// JSON, and with "<path> is not a valid path for the response JSON" when the
// path leads nowhere or to something other than an object.
LookupRecord ReadLookupRecord(const QByteArray& body, const QString& path);
