// The GPS receive path on a real window offscreen: received text cut into
// lines, dispatched, GGA time and RMC position handled, displays set; and the
// grid-square rule alone. Reported as lines (or calls) per second.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchSupport.h"
#include "app/TForm1.h"
#include "gps/GridSquare.h"
#include "gps/NmeaAssembler.h"
#include "platform/controls/ErrorBox.h"
#include "platform/controls/LabeledEdit.h"
#include "platform/serial/VaComm.h"
#include "support/FakeClock.h"
#include "support/Pty.h"

namespace {

std::string WithChecksum(const std::string& body) {
    unsigned char sum = 0;
    for (char c : body.substr(1))
        sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return body + tail;
}

std::string NmeaAngle(double degrees, int degreeDigits) {
    const double value = std::fabs(degrees);
    const int whole = int(value);
    char text[32];
    std::snprintf(text, sizeof text, "%0*d%07.4f", degreeDigits, whole, (value - whole) * 60);
    return text;
}

// One second of a typical receiver at `second` along a track heading
// north-east from Munich: GGA, GSA, three GSV, RMC and VTG.
constexpr int LinesPerSecond = 7;
std::string ReceiverSecond(int second) {
    const double lat = 48.1173 + second * 0.0005;
    const double lon = 11.5167 + second * 0.0007;
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d.00", (second / 3600) % 24, (second / 60) % 60,
                  second % 60);
    const std::string position = NmeaAngle(lat, 2) + ",N," + NmeaAngle(lon, 3) + ",E";
    std::string text;
    text +=
        WithChecksum("$GPGGA," + std::string(time) + "," + position + ",1,08,0.9,545.4,M,46.9,M,,");
    text += WithChecksum("$GPGSA,A,3,04,05,,09,12,,,24,,,,,2.5,1.3,2.1");
    text += WithChecksum("$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00");
    text += WithChecksum("$GPGSV,3,2,11,14,25,170,00,16,57,208,39,18,67,296,40,19,40,246,00");
    text += WithChecksum("$GPGSV,3,3,11,22,42,067,42,24,14,311,43,27,05,244,00,,,,");
    text += WithChecksum("$GPRMC," + std::string(time) + ",A," + position +
                         ",022.4,084.4,020325,003.1,W,A");
    text += WithChecksum("$GPVTG,084.4,T,081.3,M,022.4,N,041.5,K,A");
    return text;
}

std::vector<std::string> Track(int seconds, int secondsPerRead) {
    std::vector<std::string> reads;
    for (int s = 0; s < seconds; s += secondsPerRead) {
        std::string read;
        for (int k = 0; k < secondsPerRead; ++k)
            read += ReceiverSecond(s + k);
        reads.push_back(read);
    }
    return reads;
}

// Whole reads handed to the receive handler: `range(0)` receiver seconds each
// (36 seconds stay within what one event handles).
void BM_GpsReceiveFromBuffer(benchmark::State& state) {
    BenchWindow w;
    const std::vector<std::string> reads = Track(3600, int(state.range(0)));
    std::size_t next = 0;
    for (auto _ : state) {
        GpsRxBuffer += reads[next];
        next = (next + 1) % reads.size();
        w.form->GpsSerCommRxChar();
    }
    if (!GpsRxBuffer.empty() || w.form->MyGridEdit->Text().size() != 6)
        state.SkipWithError("sentences were not handled");
    state.SetItemsProcessed(state.iterations() * state.range(0) * LinesPerSecond);
    state.SetLabel("lines");
}
BENCHMARK(BM_GpsReceiveFromBuffer)->Arg(1)->Arg(36);

// Through a pseudo-terminal and the serial port component: the far end writes
// `range(0)` receiver seconds, the window runs until the last time is shown.
void BM_GpsReceiveOverPty(benchmark::State& state) {
    BenchWindow w;
    Pty pty;
    w.form->GpsSerPortCombo->setEditText(pty.SlavePath());
    w.form->GpsSerPortComboChange();
    if (!w.form->GpsSerComm->Active()) {
        state.SkipWithError("the GPS port did not open");
        return;
    }
    const int seconds = int(state.range(0));
    std::vector<std::string> chunks;
    for (int s = 0; s < seconds; ++s)
        chunks.push_back(ReceiverSecond(s));
    const std::string lastTime = chunks.back().substr(7, 6);
    const QString shown = QStringLiteral("GPS: %1:%2:%3.000")
                              .arg(QString::fromStdString(lastTime.substr(0, 2)),
                                   QString::fromStdString(lastTime.substr(2, 2)),
                                   QString::fromStdString(lastTime.substr(4, 2)));
    for (auto _ : state) {
        w.form->GpsTimeLabel->setText(QString());
        // The pseudo-terminal holds only a few kilobytes: the window reads
        // while the far end writes, as with a receiver.
        for (const std::string& chunk : chunks) {
            pty.Write(chunk);
            QCoreApplication::processEvents();
        }
        while (w.form->GpsTimeLabel->text() != shown)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    state.SetItemsProcessed(state.iterations() * seconds * LinesPerSecond);
    state.SetLabel("lines");
}
BENCHMARK(BM_GpsReceiveOverPty)->Arg(100)->UseRealTime();

// The line assembly alone: append, cut at CR LF, trim, "$GP" test.
void BM_NmeaAssembly(benchmark::State& state) {
    const std::vector<std::string> reads = Track(100, 100);
    std::string buffer;
    std::string line;
    std::size_t handedOn = 0;
    for (auto _ : state) {
        AppendGpsInput(buffer, reads[0]);
        while (TakeGpsLine(buffer, line))
            handedOn += IsGpSentence(line);
    }
    benchmark::DoNotOptimize(handedOn);
    state.SetItemsProcessed(state.iterations() * 100 * LinesPerSecond);
    state.SetLabel("lines");
}
BENCHMARK(BM_NmeaAssembly);

// A log replayed at line speed: `range(0)` receiver seconds of backlog cut in
// one pass, the newest lines kept: linear in the backlog.
void BM_GpsFloodBacklogCut(benchmark::State& state) {
    std::string backlog;
    for (const std::string& read : Track(3600, 1))
        backlog += read;
    backlog.resize(std::min<std::size_t>(backlog.size(), std::size_t(state.range(0)) * 1024));
    for (auto _ : state) {
        std::string buffer = backlog;
        benchmark::DoNotOptimize(TakeGpsLines(buffer, kGpsLinesPerRead));
    }
    state.SetBytesProcessed(state.iterations() * std::int64_t(backlog.size()));
}
BENCHMARK(BM_GpsFloodBacklogCut)->Arg(16)->Arg(1024);

void BM_LatLonToGridSquare(benchmark::State& state) {
    std::vector<std::pair<double, double>> positions;
    for (int i = 0; i < 4096; ++i)
        positions.emplace_back(-90 + std::fmod(i * 7.31, 180.0), -180 + std::fmod(i * 13.7, 360.0));
    std::size_t next = 0;
    for (auto _ : state) {
        const auto& [lat, lon] = positions[next];
        benchmark::DoNotOptimize(LatLonToGridSquare(lat, lon));
        next = (next + 1) & 4095;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("calls");
}
BENCHMARK(BM_LatLonToGridSquare);

} // namespace

ZORV_BENCHMARK_MAIN()
