// The map in the real browser, offscreen: the page comes from the resources,
// the tiles from a local tile server, and a double-click on the map fills the
// position edits with the point under the cursor and geocodes it. The browser
// is started once: one case walks through everything that needs it.
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <cmath>
#include <iostream>

#include "platform/Geocoding.h"
#include "platform/LabeledEdit.h"
#include "platform/Memo.h"
#include "platform/OpenLayers.h"
#include "support/FormFixture.h"
#include "support/HttpTestServer.h"

namespace {

// A 256-pixel tile of plain land with a border, so tiles are seen in a screenshot.
QByteArray TilePng() {
    QImage tile(256, 256, QImage::Format_RGB32);
    tile.fill(QColor(242, 239, 233));
    QPainter painter(&tile);
    painter.setPen(QColor(200, 190, 170));
    painter.drawRect(0, 0, 255, 255);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    tile.save(&buffer, "PNG");
    return png;
}

// Web Mercator, as OpenStreetMap tiles use it.
constexpr double kEarthRadius = 6378137.0;
constexpr double kPi = 3.14159265358979323846;
double MetresPerPixel(int zoom) {
    return 2 * kPi * kEarthRadius / 256 / std::pow(2.0, zoom);
}

struct LatLon {
    double latitude;
    double longitude;
};

// The point `dx`, `dy` pixels off the centre of a north-up view.
LatLon PointOffCentre(LatLon centre, int zoom, double dx, double dy) {
    const double x = kEarthRadius * centre.longitude * kPi / 180 + dx * MetresPerPixel(zoom);
    const double y = kEarthRadius * std::log(std::tan(kPi / 4 + centre.latitude * kPi / 360)) -
                     dy * MetresPerPixel(zoom);
    return {(2 * std::atan(std::exp(y / kEarthRadius)) - kPi / 2) * 180 / kPi,
            x / kEarthRadius * 180 / kPi};
}

class MapBrowser : public FormFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(tiles.Start());
        ASSERT_TRUE(geocoder.Start());
        const QByteArray png = TilePng();
        tiles.SetHandler([png](const HttpExchange&) {
            HttpReply reply;
            reply.headers = {{"Content-Type", "image/png"}};
            reply.body = png;
            return reply;
        });
        geocoder.SetHandler([](const HttpExchange&) {
            return HttpReply::Json(R"({"display_name":"Liberty Island, New York, United States",
                "address":{"city":"New York","county":"New York County","state":"New York",
                "postcode":"10004","country":"United States","country_code":"us"}})");
        });
        FormFixture::SetUp();
        form->TMSFNCOpenLayers1->ModulePath = QStringLiteral(ZORV_MAP_MODULE);
        form->TMSFNCOpenLayers1->TileUrl = tiles.BaseUrl() + QStringLiteral("/{z}/{x}/{y}.png");
        form->TMSFNCGeocoding1->ServiceUrl = geocoder.BaseUrl();
        ClearLog();
    }

    // Runs a script in the map page and waits for its result.
    QVariant Script(const QString& script) {
        QVariant result;
        bool done = false;
        form->TMSFNCOpenLayers1->Browser()->RunScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000)) << script.toStdString();
        return result;
    }

    void Screenshot(const char* name) {
        const QString folder = QStringLiteral(ZORV_BUILD_DIR "/screenshots");
        QDir().mkpath(folder);
        form->grab().save(folder + QLatin1Char('/') + QLatin1String(name) + ".png");
    }

    HttpTestServer tiles;
    HttpTestServer geocoder;
};

TEST_F(MapBrowser, ShowsTheMapAndGeocodesADoubleClickedPoint) {
    TTMSFNCOpenLayers* map = form->TMSFNCOpenLayers1;
    form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
    // Nothing of the browser before the tab is first shown.
    EXPECT_EQ(map->Browser(), nullptr);
    EXPECT_EQ(form->findChild<QWidget*>("MapBrowserView"), nullptr);

    QSignalSpy drawn(map, &TTMSFNCOpenLayers::MapReady);
    QElapsedTimer sinceShown;
    sinceShown.start();
    form->PageControl1->setCurrentWidget(form->Maps);
    ASSERT_TRUE(drawn.wait(60000)) << map->FailureText().toStdString();
    std::cout << "[ MEASURED ] tab first shown to map drawn with local tiles: "
              << sinceShown.elapsed() << " ms\n";
    EXPECT_TRUE(map->FailureText().isEmpty());

    {
        SCOPED_TRACE("the page, its tiles and the start view");
        EXPECT_EQ(Script("location.href").toString(), "qrc:/zorvmap/map.html");
        const auto tileRequests = tiles.Requests();
        ASSERT_FALSE(tileRequests.empty());
        for (const HttpExchange& request : tileRequests)
            EXPECT_TRUE(request.target.startsWith("/12/")) << request.target.toStdString();
        EXPECT_TRUE(tileRequests[0].Header("User-Agent").contains("Zorvdesk/1.0.5.0"));
        const QVariantMap view = Script("zorvView()").toMap();
        EXPECT_EQ(view["zoom"].toDouble(), 12);
        EXPECT_NEAR(view["latitude"].toDouble(), 40.689247, 1e-9);
        EXPECT_NEAR(view["longitude"].toDouble(), -74.044502, 1e-9);
        EXPECT_EQ(view["layers"].toInt(), 1); // the tiles, no marker or other layer
        EXPECT_EQ(view["overlays"].toInt(), 0);
        EXPECT_EQ(Script("document.documentElement.lang").toString(), "en-US");
        EXPECT_TRUE(Script("document.querySelector('.ol-attribution').innerText")
                        .toString()
                        .contains(QStringLiteral("© OpenStreetMap contributors")));
        Screenshot("tab-maps-drawn");
    }

    {
        SCOPED_TRACE("a double-click fills the edits with the point under the cursor");
        QWidget* input = map->Browser()->Widget()->focusProxy();
        ASSERT_NE(input, nullptr);
        const QPoint centre(input->width() / 2, input->height() / 2);
        const QPoint offset(120, -60);
        QTest::mouseClick(input, Qt::LeftButton, {}, centre + offset);
        QTest::mouseClick(input, Qt::LeftButton, {}, centre + offset);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !form->LatEdit->Text().isEmpty(); }, 10000));
        const LatLon expected = PointOffCentre({40.689247, -74.044502}, 12, offset.x(), offset.y());
        const double tolerance = 1.5 * MetresPerPixel(12) / 111000 * 1.5; // 1.5 pixels
        EXPECT_NEAR(form->LatEdit->Text().toDouble(), expected.latitude, tolerance);
        EXPECT_NEAR(form->LonEdit->Text().toDouble(), expected.longitude, tolerance);
        EXPECT_EQ(QString::number(GeocodeCoordinate.Latitude, 'g', 15), form->LatEdit->Text());
        EXPECT_EQ(QString::number(GeocodeCoordinate.Longitude, 'g', 15), form->LonEdit->Text());
        ASSERT_TRUE(geocoder.WaitForRequests(1, 10000));
        EXPECT_EQ(geocoder.Requests()[0].target,
                  "/reverse?lat=" + form->LatEdit->Text().toLatin1() + "&lon=" +
                      form->LonEdit->Text().toLatin1() + "&accept-language=&format=jsonv2");
        ASSERT_TRUE(QTest::qWaitFor([&] { return LogLines().size() == 11; }, 10000));
        EXPECT_EQ(LogLines()[1], "ADDR: Liberty Island, New York, United States");
    }

    {
        SCOPED_TRACE("the double-click neither zooms nor moves the map");
        QTest::qWait(500); // longer than the map's zoom animation
        const QVariantMap view = Script("zorvView()").toMap();
        EXPECT_EQ(view["zoom"].toDouble(), 12);
        EXPECT_FALSE(view["animating"].toBool());
        EXPECT_NEAR(view["latitude"].toDouble(), 40.689247, 1e-9);
        EXPECT_NEAR(view["longitude"].toDouble(), -74.044502, 1e-9);
        EXPECT_EQ(view["layers"].toInt(), 1);
        EXPECT_EQ(view["overlays"].toInt(), 0);
        Screenshot("tab-maps-after-double-click");
        form->PageControl1->setCurrentWidget(form->Terminal);
        QTest::qWait(50);
        Screenshot("tab-terminal-geocoded");
    }
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
