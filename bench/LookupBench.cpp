// The call-sign lookup against a HamDB stand-in on 127.0.0.1: how long the
// operator waits from the click to the filled grid (the window is blocked for
// exactly that long), and what the lookups leave in memory.
#include <QFile>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include "BenchSupport.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/rest/RESTClient.h"
#include "support/HttpTestServer.h"

namespace {

const QByteArray Station =
    R"({"hamdb":{"version":"1","callsign":{"call":"W1AW","class":"E","expires":"2031-03-01",)"
    R"("status":"A","grid":"FN31pr","lat":"41.7147","lon":"-72.7272","fname":"Hiram",)"
    R"("mi":"P","name":"Maxim","suffix":"","addr1":"225 Main St","addr2":"Newington",)"
    R"("state":"CT","zip":"06111","country":"United States"},"messages":{"status":"OK"}}})";

double ResidentKiB() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> pages = statm.readAll().split(' ');
    return pages.size() > 1 ? pages[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1024 : 0;
}

// One lookup as the operator makes it; false when the grid was not filled.
bool ClickFetch(TForm1* form) {
    form->StringGrid1->item(0, 0)->setText(QString());
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    return form->StringGrid1->item(0, 0)->text() == QLatin1String("W1AW");
}

struct LookupServer {
    explicit LookupServer(bool tls) {
        server.SetHandler([](const HttpExchange&) { return HttpReply::Json(Station); });
        if (tls) {
            QSslKey key;
            HttpTestServer::MakeSelfSignedCertificate(certificate, key);
            server.StartTls(certificate, key);
        } else {
            server.Start();
        }
        qputenv("ZORVDESK_HAMDB_URL", server.BaseUrl().toUtf8());
    }
    HttpTestServer server;
    QSslCertificate certificate;
};

// Resident memory of a fresh window before its first lookup, after ten and
// after a hundred.
// Runs first, so no earlier lookup of this process has touched the network stack.
void BM_LookupMemory(benchmark::State& state) {
    for (auto _ : state) {
        LookupServer server(false);
        BenchWindow window;
        window.form->DxCallEdit->SetText(QStringLiteral("W1AW"));
        QCoreApplication::processEvents();
        const double before = ResidentKiB();
        for (int i = 0; i < 10; ++i)
            if (!ClickFetch(window.form))
                state.SkipWithError("the grid was not filled");
        QCoreApplication::processEvents();
        const double after = ResidentKiB();
        state.counters["rss_before_first_KiB"] = before;
        state.counters["rss_after_ten_KiB"] = after;
        state.counters["rss_growth_KiB"] = after - before;
        // Ninety more: a leak per lookup would show here.
        for (int i = 0; i < 90; ++i)
            if (!ClickFetch(window.form))
                state.SkipWithError("the grid was not filled");
        QCoreApplication::processEvents();
        state.counters["rss_after_hundred_KiB"] = ResidentKiB();
    }
}
BENCHMARK(BM_LookupMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

// Click on "Fetch Call Info" to the record in the grid, over plain HTTP
// (range 0) and over HTTPS with a fresh TLS connection per lookup (range 1).
void BM_LookupClickToGrid(benchmark::State& state) {
    const bool tls = state.range(0) == 1;
    LookupServer server(tls);
    BenchWindow window;
    if (tls)
        window.form->RESTClient1->ExtraCaCertificates = {server.certificate};
    window.form->DxCallEdit->SetText(QStringLiteral("W1AW"));
    ClickFetch(window.form); // the network thread and the TLS backend are up
    for (auto _ : state)
        if (!ClickFetch(window.form))
            state.SkipWithError("the grid was not filled");
}
BENCHMARK(BM_LookupClickToGrid)
    ->Arg(0)
    ->Arg(1)
    ->Repetitions(7)
    ->ReportAggregatesOnly(true)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

} // namespace

ZORV_BENCHMARK_MAIN()
