// Reverse geocoding from the window: the "Geocode" button and the map's
// double-click send the request to a local service, and the answer goes into
// the communications log as eleven plain lines.
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QUrlQuery>

#include "lookup/GeocodingAnswer.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/controls/Memo.h"
#include "platform/map/Geocoding.h"
#include "platform/map/OpenLayers.h"
#include "support/ChildRun.h"
#include "support/FormFixture.h"
#include "support/HttpTestServer.h"

// Readable failures: lines as text, not as arrays of characters.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

const QByteArray kCityAnswer = R"({
  "place_id": 128, "lat": "48.5", "lon": "9.25", "category": "place",
  "display_name": "Marktplatz 1, 72764 Reutlingen, Baden-Württemberg, Deutschland",
  "address": {"road": "Marktplatz", "city": "Reutlingen", "county": "Landkreis Reutlingen",
              "state": "Baden-Württemberg", "postcode": "72764", "country": "Deutschland",
              "country_code": "de"}})";

const QStringList kCityLines = {
    QString(44, '-'),
    "ADDR: Marktplatz 1, 72764 Reutlingen, Baden-Württemberg, Deutschland",
    "CITY: Reutlingen",
    "REGN: Landkreis Reutlingen",
    "PROV: Baden-Württemberg",
    "STATE: ",
    "PCOD: 72764",
    "CCOD: de",
    "Country: Deutschland",
    "RCOD: ",
    "DIST: ",
};

class ReverseGeocoding : public FormFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.Start());
        FormFixture::SetUp();
        form->TMSFNCGeocoding1->ServiceUrl = server.BaseUrl();
        ClearLog(); // the version lines of the start
    }
    void TearDown() override {
        FormFixture::TearDown();
        QLocale::setDefault(QLocale::c());
    }

    // The map reports a double-click at this point, as its browser does.
    void MapDoubleClick(double latitude, double longitude) {
        TMapsEventData data;
        data.Coordinate.Latitude = latitude;
        data.Coordinate.Longitude = longitude;
        form->TMSFNCOpenLayers1->OnMapDblClick(form->TMSFNCOpenLayers1, data);
    }

    // Waits until every request sent has been answered and handled.
    bool AllHandled(int timeoutMs = 10000) {
        return QTest::qWaitFor([this] { return form->TMSFNCGeocoding1->Pending() == 0; },
                               timeoutMs);
    }

    HttpTestServer server;
};

TEST_F(ReverseGeocoding, ButtonSendsTheCoordinateAndLogsElevenLines) {
    server.SetHandler([](const HttpExchange&) { return HttpReply::Json(kCityAnswer); });
    GeocodeCoordinate = CreateCoordinate(48.5, 9.25);
    form->RevGeoButton->setEnabled(true); // as a valid GPS fix leaves it
    form->CommLog->LinesAdd("before");
    QTest::mouseClick(form->RevGeoButton, Qt::LeftButton);
    ASSERT_TRUE(AllHandled());

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].target, "/reverse?lat=48.5&lon=9.25&accept-language=&format=jsonv2");
    EXPECT_EQ(requests[0].Header("User-Agent"), "Zorvdesk/1.0.5.0");
    EXPECT_EQ(requests[0].HeaderCount("User-Agent"), 1);
    EXPECT_TRUE(requests[0].body.isEmpty());
    // Plain lines, whatever the debug boxes say: no time stamp, no source tag.
    EXPECT_EQ(LogLines(), QStringList{"before"} + kCityLines);
    EXPECT_TRUE(errors.isEmpty());
    // The map was never opened: the geocoder works without the browser.
    EXPECT_EQ(form->TMSFNCOpenLayers1->Browser(), nullptr);
}

TEST_F(ReverseGeocoding, DoubleClickShowsTheLocalesSeparatorButAsksWithPoint) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    server.SetHandler([](const HttpExchange&) { return HttpReply::Json(kCityAnswer); });
    GeocodeCoordinate = CreateCoordinate(1, 2);
    GeocodeCoordinate.Elevation = 300;
    GeocodeCoordinate.Description = "old fix";
    ASSERT_FALSE(form->RevGeoButton->isEnabled());

    MapDoubleClick(48.5, 9.25);
    EXPECT_EQ(form->LatEdit->Text(), "48,5");
    EXPECT_EQ(form->LonEdit->Text(), "9,25");
    EXPECT_EQ(GeocodeCoordinate.Latitude, 48.5);
    EXPECT_EQ(GeocodeCoordinate.Longitude, 9.25);
    EXPECT_EQ(GeocodeCoordinate.Elevation, 0);
    EXPECT_TRUE(GeocodeCoordinate.Description.isEmpty());
    ASSERT_TRUE(AllHandled());

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/reverse?lat=48.5&lon=9.25&accept-language=&format=jsonv2");
    EXPECT_EQ(LogLines(), kCityLines);
    // A double-click geocodes whatever the button's state, and leaves it alone.
    EXPECT_FALSE(form->RevGeoButton->isEnabled());
}

TEST_F(ReverseGeocoding, DoubleClickWritesFifteenSignificantDigits) {
    server.SetHandler([](const HttpExchange&) { return HttpReply::Json(kCityAnswer); });
    MapDoubleClick(40.68924712345678, -74.04450298765432);
    EXPECT_EQ(form->LatEdit->Text(), "40.6892471234568");
    EXPECT_EQ(form->LonEdit->Text(), "-74.0445029876543");
    ASSERT_TRUE(AllHandled());
    EXPECT_EQ(server.Requests().at(0).target,
              "/reverse?lat=40.6892471234568&lon=-74.0445029876543&accept-language=&format=jsonv2");
}

TEST_F(ReverseGeocoding, PlaceFieldsFallBackToVillageAndCounty) {
    server.SetHandler([](const HttpExchange&) {
        return HttpReply::Json(R"({"display_name":"Ebnat, Aalen","address":{"village":"Ebnat",
            "county":"Ostalbkreis","state":"Baden-Württemberg","postcode":"73432",
            "country":"Deutschland","country_code":"de"}})");
    });
    QTest::mouseClick(form->RevGeoButton, Qt::LeftButton); // disabled: nothing
    EXPECT_TRUE(server.Requests().empty());
    form->RevGeoButtonClick();
    ASSERT_TRUE(AllHandled());
    EXPECT_EQ(server.Requests().at(0).target,
              "/reverse?lat=0&lon=0&accept-language=&format=jsonv2");
    EXPECT_EQ(LogLines(),
              QStringList({QString(44, '-'), "ADDR: Ebnat, Aalen", "CITY: Ebnat",
                           "REGN: Ostalbkreis", "PROV: Baden-Württemberg", "STATE: ", "PCOD: 73432",
                           "CCOD: de", "Country: Deutschland", "RCOD: ", "DIST: "}));
}

// No usable answer: the rule line, then the error box, and nothing more.
TEST_F(ReverseGeocoding, NoAddressAddsTheRuleThenShowsTheErrorBox) {
    const struct {
        const char* what;
        HttpReply reply;
    } rows[] = {
        {"error member", HttpReply::Json(R"({"error":"Unable to geocode"})")},
        {"empty body", HttpReply::Json("")},
        {"not JSON",
         HttpReply::Text("<html><body>Service unavailable</body></html>", 200, "text/html")},
        {"HTTP 500 with an address", HttpReply::Json(kCityAnswer, 500)},
        {"connection dropped",
         [] {
             HttpReply reply;
             reply.dropConnection = true;
             return reply;
         }()},
        {"answer far too large",
         HttpReply::Json("{\"display_name\":\"" + QByteArray(3 << 20, 'x') + "\"}")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        ClearLog();
        errors.clear();
        const HttpReply reply = row.reply;
        server.SetHandler([reply](const HttpExchange&) { return reply; });
        form->RevGeoButtonClick();
        ASSERT_TRUE(AllHandled());
        EXPECT_EQ(LogLines(), QStringList{QString(44, '-')});
        ASSERT_EQ(errors.size(), 1);
        EXPECT_TRUE(errors[0].contains("out of bounds")) << errors[0].toStdString();
    }
}

TEST_F(ReverseGeocoding, ClosedPortGivesTheSameNoAddressPath) {
    form->TMSFNCGeocoding1->ServiceUrl =
        QStringLiteral("http://127.0.0.1:%1").arg(HttpTestServer::ClosedPort());
    form->RevGeoButtonClick();
    ASSERT_TRUE(AllHandled());
    EXPECT_EQ(LogLines(), QStringList{QString(44, '-')});
    EXPECT_EQ(errors.size(), 1);
}

TEST_F(ReverseGeocoding, AnswerThatNeverComesEndsAfterTheTimeout) {
    server.SetHandler([](const HttpExchange&) {
        HttpReply reply;
        reply.never = true;
        return reply;
    });
    form->TMSFNCGeocoding1->TimeoutMs = 300;
    form->RevGeoButtonClick();
    ASSERT_TRUE(AllHandled(5000));
    EXPECT_EQ(LogLines(), QStringList{QString(44, '-')});
    EXPECT_EQ(errors.size(), 1);
}

// The limit runs from the request to the end of the answer: bytes that keep
// coming do not extend it, and an answer that trickles in within it is read.
TEST_F(ReverseGeocoding, TheTimeoutCoversTheWholeAnswerHoweverItTrickles) {
    form->TMSFNCGeocoding1->TimeoutMs = 300;
    {
        SCOPED_TRACE("a byte every 50 ms of an answer that would take seconds");
        server.SetHandler([](const HttpExchange&) {
            HttpReply reply = HttpReply::Json(kCityAnswer);
            reply.trickleMs = 50;
            return reply;
        });
        QElapsedTimer sinceRequest;
        sinceRequest.start();
        form->RevGeoButtonClick();
        ASSERT_TRUE(AllHandled(10000));
        EXPECT_LT(sinceRequest.elapsed(), 2000); // the answer alone would take 20 s
        EXPECT_EQ(LogLines(), QStringList{QString(44, '-')});
        ASSERT_EQ(errors.size(), 1);
    }
    {
        SCOPED_TRACE("a short answer trickled within the limit");
        ClearLog();
        errors.clear();
        const QByteArray shortAnswer = R"({"display_name":"Ebnat"})";
        server.SetHandler([shortAnswer](const HttpExchange&) {
            HttpReply reply = HttpReply::Json(shortAnswer);
            reply.trickleMs = 2;
            return reply;
        });
        form->TMSFNCGeocoding1->TimeoutMs = 5000;
        form->RevGeoButtonClick();
        ASSERT_TRUE(AllHandled(10000));
        ASSERT_EQ(LogLines().size(), 11);
        EXPECT_EQ(LogLines()[1], "ADDR: Ebnat");
        EXPECT_TRUE(errors.isEmpty());
    }
}

// The desktop's language does not reach the service. Qt reads the desktop's
// locale once per process, so the request is sent from a second run of this
// test program under a German locale, and checked here on the wire.
TEST(ReverseGeocodingRequest, CarriesNoLanguageOfTheDesktop) {
    const QString childService = qEnvironmentVariable("ZORV_GEOCODER_UNDER_TEST");
    if (!childService.isEmpty()) {
        ASSERT_EQ(QLocale::system().name(), QStringLiteral("de_DE"));
        TTMSFNCGeocoding geocoder;
        geocoder.ServiceUrl = childService;
        int results = 0;
        geocoder.OnGetReverseGeocodingResult = [&](QObject*, const TGeocodingRequest&) {
            ++results;
        };
        geocoder.GetReverseGeocoding(48.5, 9.25);
        ASSERT_TRUE(QTest::qWaitFor([&] { return results == 1; }, 10000));
        return;
    }

    HttpTestServer server;
    server.SetHandler([](const HttpExchange&) { return HttpReply::Json(kCityAnswer); });
    ASSERT_TRUE(server.Start());
    const ChildRun child = RunThisProgram(CurrentTestFilter(),
                                          {{"LC_ALL", "de_DE.UTF-8"},
                                           {"LANG", "de_DE.UTF-8"},
                                           {"LANGUAGE", "de_DE:de"},
                                           {"ZORV_GEOCODER_UNDER_TEST", server.BaseUrl()}},
                                          60000);
    ASSERT_TRUE(child.finished);
    ASSERT_EQ(child.exitCode, 0) << child.output.toStdString();

    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const HttpExchange& request = requests[0];
    EXPECT_EQ(request.target, "/reverse?lat=48.5&lon=9.25&accept-language=&format=jsonv2");
    EXPECT_EQ(request.HeaderCount("Accept-Language"), 1);
    EXPECT_EQ(request.Header("Accept-Language"), "*");
    EXPECT_EQ(request.Header("User-Agent"), "Zorvdesk/1.0.5.0");
    // Besides those two, only what the HTTP connection itself needs.
    const QList<QByteArray> transport = {"host", "connection", "accept-encoding"};
    for (const auto& [name, value] : request.headers) {
        const QByteArray lower = name.toLower();
        if (lower != "accept-language" && lower != "user-agent") {
            EXPECT_TRUE(transport.contains(lower))
                << name.toStdString() << ": " << value.toStdString();
        }
    }
}

TEST_F(ReverseGeocoding, TwoAnswersInReverseOrderGiveTwoWholeBlocksInArrivalOrder) {
    server.SetHandler([](const HttpExchange& request) {
        const bool first = request.target.contains("lat=10&");
        HttpReply reply = HttpReply::Json(QByteArray(R"({"display_name":")") +
                                          (first ? "First" : "Second") + R"("})");
        reply.delayMs = first ? 800 : 0;
        return reply;
    });
    MapDoubleClick(10, 20);
    MapDoubleClick(30, 40);
    // The first request keeps its point although the second has replaced it.
    EXPECT_EQ(GeocodeCoordinate.Latitude, 30);
    ASSERT_TRUE(AllHandled());

    QStringList expected;
    for (const char* name : {"Second", "First"})
        expected << QString(44, '-') << QStringLiteral("ADDR: ") + name << "CITY: "
                 << "REGN: "
                 << "PROV: "
                 << "STATE: "
                 << "PCOD: "
                 << "CCOD: "
                 << "Country: "
                 << "RCOD: "
                 << "DIST: ";
    EXPECT_EQ(LogLines(), expected);
    QStringList targets;
    for (const HttpExchange& request : server.Requests())
        targets << QString::fromLatin1(request.target);
    targets.sort();
    EXPECT_EQ(targets, QStringList({"/reverse?lat=10&lon=20&accept-language=&format=jsonv2",
                                    "/reverse?lat=30&lon=40&accept-language=&format=jsonv2"}));
}

// A result handler that runs a nested event loop (the error box does) does not
// let the next result in before it has returned.
TEST_F(ReverseGeocoding, ResultsAreHandledOneAtATime) {
    TTMSFNCGeocoding geocoder;
    geocoder.ServiceUrl = server.BaseUrl();
    server.SetHandler([](const HttpExchange& request) {
        HttpReply reply = HttpReply::Json(R"({"display_name":"x"})");
        reply.delayMs = request.target.contains("lat=1&") ? 0 : 100;
        return reply;
    });
    QStringList trace;
    geocoder.OnGetReverseGeocodingResult = [&](QObject*, const TGeocodingRequest&) {
        trace << "begin";
        QTest::qWait(400); // the second answer completes meanwhile
        trace << "end";
    };
    geocoder.GetReverseGeocoding(1, 1);
    geocoder.GetReverseGeocoding(2, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return geocoder.Pending() == 0; }, 10000));
    EXPECT_EQ(trace, QStringList({"begin", "end", "begin", "end"}));
}

// When the browser cannot start, the tab says why in one message; the console
// goes on, and the geocoder still works. Both cases are found before Chromium
// starts, since Chromium ends the whole process when its parts are missing.
TEST_F(ReverseGeocoding, MapTabExplainsWhenTheBrowserCannotStart) {
    const struct {
        const char* what;
        const char* modulePath;
        const char* helperPath; // QTWEBENGINEPROCESS_PATH, or null to leave it
        const char* because;
    } rows[] = {
        {"no browser module", "/nonexistent/zorvmapview.so", nullptr, "map module"},
        {"no browser helper process", ZORV_BUILD_DIR "/src/app/zorvmapview.so",
         "/nonexistent/QtWebEngineProcess", "QtWebEngineProcess"},
    };
    server.SetHandler([](const HttpExchange&) { return HttpReply::Json(kCityAnswer); });
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        delete form;
        form = new TForm1();
        Form1 = form;
        form->TMSFNCGeocoding1->ServiceUrl = server.BaseUrl();
        if (row.helperPath)
            qputenv("QTWEBENGINEPROCESS_PATH", row.helperPath);
        form->TMSFNCOpenLayers1->ModulePath = QString::fromLatin1(row.modulePath);
        form->show();
        form->PageControl1->setCurrentWidget(form->Maps);
        const bool failed = QTest::qWaitFor(
            [this] { return !form->TMSFNCOpenLayers1->FailureText().isEmpty(); }, 10000);
        qunsetenv("QTWEBENGINEPROCESS_PATH");
        ASSERT_TRUE(failed);
        const QString text = form->TMSFNCOpenLayers1->FailureText();
        EXPECT_TRUE(text.startsWith("Could not initialize the map browser!")) << text.toStdString();
        EXPECT_TRUE(text.contains(row.because)) << text.toStdString();
        EXPECT_FALSE(text.contains(".dll"));
        EXPECT_EQ(form->TMSFNCOpenLayers1->Browser(), nullptr);
        EXPECT_EQ(form->findChild<QLabel*>("MapNote")->text(), text);

        form->CommLog->Clear();
        form->RevGeoButtonClick();
        ASSERT_TRUE(AllHandled());
        EXPECT_EQ(LogLines().size(), 11);
    }
}

} // namespace
