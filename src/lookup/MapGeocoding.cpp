// The map's double-click and the "Geocode" button turn a point into a postal
// address; the address arrives later and goes into the communications log as
// plain lines.
#include <QLocale>
#include <QPushButton>
#include <stdexcept>

#include "app/TForm1.h"
#include "gps/FloatText.h"
#include "lookup/GeocodingAnswer.h"
#include "platform/controls/ErrorBox.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Memo.h"
#include "platform/map/Geocoding.h"
#include "platform/map/OpenLayers.h"

namespace {
// General format, up to 15 significant digits, the user's decimal separator.
QString LocaleFloatText(double value) {
    return QString::fromStdString(FloatToStr(value, '.'))
        .replace(QLatin1Char('.'), QLocale().decimalPoint());
}
} // namespace

void TForm1::ConnectMapEvents() {
    QObject::connect(RevGeoButton, &QPushButton::clicked, this,
                     [this] { Guarded([this] { RevGeoButtonClick(); }); });
    TMSFNCOpenLayers1->OnMapDblClick = [this](QObject* sender, const TMapsEventData& data) {
        Guarded([&] { TMSFNCOpenLayers1MapDblClick(sender, data); });
    };
    TMSFNCGeocoding1->OnGetReverseGeocodingResult = [this](QObject* sender,
                                                           const TGeocodingRequest& result) {
        Guarded([&] { TMSFNCGeocoding1GetReverseGeocodingResult(sender, result); });
    };
}

void TForm1::RevGeoButtonClick() {
    TMSFNCGeocoding1->GetReverseGeocoding(GeocodeCoordinate.Latitude, GeocodeCoordinate.Longitude);
}

void TForm1::TMSFNCOpenLayers1MapDblClick(QObject*, const TMapsEventData& AEventData) {
    const double latitude = AEventData.Coordinate.Latitude;
    const double longitude = AEventData.Coordinate.Longitude;
    LatEdit->SetText(LocaleFloatText(latitude));
    LonEdit->SetText(LocaleFloatText(longitude));
    GeocodeCoordinate = CreateCoordinate(latitude, longitude);
    TMSFNCGeocoding1->GetReverseGeocoding(GeocodeCoordinate.Latitude, GeocodeCoordinate.Longitude);
}

void TForm1::TMSFNCGeocoding1GetReverseGeocodingResult(QObject*, const TGeocodingRequest& AResult) {
    CommLog->LinesAdd(GeocodingRuleLine());
    // No place, an error answer or no answer at all: the block ends after its
    // rule and the error box says that there is no address to show.
    if (AResult.Items.isEmpty())
        throw std::out_of_range("List index out of bounds (0): the reverse geocoding "
                                "answer holds no address");
    for (const QString& line : GeocodingItemLines(AResult.Items.first()))
        CommLog->LinesAdd(line);
}
