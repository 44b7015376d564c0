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
#include <csignal>
#include <iostream>
#include <sys/types.h>

#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Memo.h"
#include "platform/map/Geocoding.h"
#include "platform/map/OpenLayers.h"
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

    // Shows the "Maps" tab and waits until the map is drawn.
    void ShowMap() {
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        QSignalSpy drawn(form->TMSFNCOpenLayers1, &TTMSFNCOpenLayers::MapReady);
        form->PageControl1->setCurrentWidget(form->Maps);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return !drawn.isEmpty() || !form->TMSFNCOpenLayers1->FailureText().isEmpty(); },
            60000));
        ASSERT_EQ(drawn.size(), 1) << form->TMSFNCOpenLayers1->FailureText().toStdString();
    }

    // A double-click `offset` pixels off the map's centre, as the operator
    // makes it; true when it filled the edits and the address reached the log.
    bool DoubleClickGeocodes(QPoint offset) {
        QWidget* input = form->TMSFNCOpenLayers1->Browser()->Widget()->focusProxy();
        if (!input)
            return false;
        form->LatEdit->SetText(QString());
        ClearLog();
        const std::size_t asked = geocoder.Requests().size();
        const QPoint at = QPoint(input->width() / 2, input->height() / 2) + offset;
        QTest::mouseClick(input, Qt::LeftButton, {}, at);
        QTest::mouseClick(input, Qt::LeftButton, {}, at);
        return QTest::qWaitFor([&] { return !form->LatEdit->Text().isEmpty(); }, 10000) &&
               geocoder.WaitForRequests(asked + 1, 10000) &&
               QTest::qWaitFor([&] { return LogLines().size() == 11; }, 10000);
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

// The map refuses to be navigated away: a click on the tile licence's link
// goes to the desktop's browser (here a recorder), a form sent from the page
// goes nowhere, and the map stays drawn and answers double-clicks.
TEST_F(MapBrowser, RefusedNavigationsLeaveTheMapWorking) {
    TTMSFNCOpenLayers* map = form->TMSFNCOpenLayers1;
    QList<QUrl> opened;
    map->OpenExternally = [&](const QUrl& url) { opened << url; };
    ShowMap();
    QObject* view = map->Browser()->Widget();
    QSignalSpy loads(view, SIGNAL(loadFinished(bool)));

    {
        SCOPED_TRACE("a click on the licence link");
        const QVariantList centre =
            Script("(() => { const r = document.querySelector('.ol-attribution a')"
                   ".getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / "
                   "2]; })()")
                .toList();
        ASSERT_EQ(centre.size(), 2);
        QWidget* input = map->Browser()->Widget()->focusProxy();
        QTest::mouseClick(input, Qt::LeftButton, {},
                          QPoint(qRound(centre[0].toDouble()), qRound(centre[1].toDouble())));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 10000));
        EXPECT_EQ(opened, QList<QUrl>{QUrl("https://www.openstreetmap.org/copyright")});
        ASSERT_TRUE(loads.wait(10000)); // the refusal, as the browser reports it
    }
    {
        SCOPED_TRACE("a form sent from the page");
        Script("const form = document.createElement('form'); "
               "form.action = 'https://example.invalid/elsewhere'; "
               "document.body.appendChild(form); form.submit()");
        ASSERT_TRUE(loads.wait(10000));
        EXPECT_EQ(opened.size(), 1); // only a clicked link goes to the desktop's browser
    }
    QTest::qWait(100); // anything the refusals set off has run
    EXPECT_TRUE(map->FailureText().isEmpty()) << map->FailureText().toStdString();
    ASSERT_NE(map->Browser(), nullptr);
    EXPECT_EQ(Script("location.href").toString(), "qrc:/zorvmap/map.html");
    EXPECT_TRUE(map->IsDrawn());
    EXPECT_TRUE(DoubleClickGeocodes(QPoint(-80, 40)));
    Screenshot("tab-maps-after-refused-navigation");
    EXPECT_TRUE(errors.isEmpty());
}

// When the page's render process ends, the page is loaded again where the
// operator left the map; a process that keeps ending before the map is drawn
// gives up after a few tries and says why.
TEST_F(MapBrowser, AnEndedPageProcessIsReplacedABoundedNumberOfTimes) {
    TTMSFNCOpenLayers* map = form->TMSFNCOpenLayers1;
    ShowMap();
    Script("zorvMap.getView().setCenter(ol.proj.fromLonLat([-73.9857, 40.7484])); "
           "zorvMap.getView().setZoom(14)");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            const QVariantMap view = Script("zorvView()").toMap();
            return view["zoom"].toDouble() == 14 && !view["animating"].toBool();
        },
        10000));
    QTest::qWait(200); // the page's report of the new view reaches the console

    QSignalSpy drawn(map, &TTMSFNCOpenLayers::MapReady);
    const qint64 first = map->Browser()->RenderProcessId();
    ASSERT_GT(first, 0);
    ASSERT_EQ(::kill(pid_t(first), SIGKILL), 0);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !drawn.isEmpty() || !map->FailureText().isEmpty(); }, 60000));
    ASSERT_EQ(drawn.size(), 1) << map->FailureText().toStdString();
    {
        SCOPED_TRACE("the page is back, with a new process, where the operator left it");
        EXPECT_TRUE(map->FailureText().isEmpty());
        const qint64 second = map->Browser()->RenderProcessId();
        EXPECT_GT(second, 0);
        EXPECT_NE(second, first);
        EXPECT_EQ(Script("location.href").toString(), "qrc:/zorvmap/map.html");
        const QVariantMap view = Script("zorvView()").toMap();
        EXPECT_EQ(view["zoom"].toDouble(), 14);
        EXPECT_NEAR(view["latitude"].toDouble(), 40.7484, 1e-6);
        EXPECT_NEAR(view["longitude"].toDouble(), -73.9857, 1e-6);
        EXPECT_TRUE(DoubleClickGeocodes(QPoint(60, 30)));
        Screenshot("tab-maps-after-page-process-ended");
    }

    {
        SCOPED_TRACE("a process that ends before every drawing");
        qint64 killed = map->Browser()->RenderProcessId();
        for (int round = 0; round <= TTMSFNCOpenLayers::PageReloadsInARow; ++round) {
            ASSERT_EQ(::kill(pid_t(killed), SIGKILL), 0) << "round " << round;
            if (round == TTMSFNCOpenLayers::PageReloadsInARow)
                break;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    const qint64 now = map->Browser() ? map->Browser()->RenderProcessId() : 0;
                    if (now <= 0 || now == killed)
                        return false;
                    killed = now;
                    return true;
                },
                30000))
                << "round " << round;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return !map->FailureText().isEmpty(); }, 30000));
        const QString text = map->FailureText();
        EXPECT_TRUE(text.startsWith("Could not initialize the map browser!")) << text.toStdString();
        EXPECT_TRUE(text.contains("page process ended")) << text.toStdString();
        EXPECT_TRUE(text.contains("3 times in a row")) << text.toStdString();
        EXPECT_EQ(map->Browser(), nullptr);
        EXPECT_EQ(drawn.size(), 1); // no drawing in between
    }
    EXPECT_TRUE(errors.isEmpty());
}

} // namespace
