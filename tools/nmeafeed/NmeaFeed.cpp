// nmeafeed: a GPS receiver's NMEA output on a pseudo-terminal.
//
//   nmeafeed [--link PATH] [--rate HZ] [--count N]
//            ( --replay FILE [--loop]
//            | [--lat DEG] [--lon DEG] [--start HH:MM:SS] [--date YYYY-MM-DD] [--no-fix]
//              [--rmc-first] )
//
// Prints the device path on its first line, then sends one burst of sentences
// per 1/HZ seconds, each line ending in CR LF. Generated bursts are a GGA and a
// 13-field RMC sentence for the given position (south and west negative) at a
// time that starts at --start (default: now, UTC) on --date (default: today,
// UTC) and advances 1/HZ seconds a burst; GGA comes first, as most receivers
// send it, or RMC with --rmc-first. --no-fix sends the sentences of a receiver
// without a fix. A replayed
// file is sent line by line, bursts split where the time field changes. After
// N bursts (0: forever) it waits briefly for the console to read, then ends.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <exception>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "Nmea.h"
#include "SimPty.h"

namespace {

// A console that does not read (port closed) loses what a receiver sends.
constexpr size_t kMaxBacklog = 2048;
constexpr double kDrainWaitMs = 2000;
constexpr double kSettleMs = 100;

int Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "nmeafeed: %s\nusage: nmeafeed [--link PATH] [--rate HZ] [--count N] "
                 "(--replay FILE [--loop] | [--lat DEG] [--lon DEG] [--start HH:MM:SS] "
                 "[--date YYYY-MM-DD] [--no-fix] [--rmc-first])\n",
                 problem.c_str());
    return 2;
}

std::int64_t NowUtcMs() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Milliseconds since 1970 of the given date's midnight, UTC.
std::int64_t MidnightMs(int year, int month, int day) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000;
}

// The first fix time: --date (default today, UTC) at --start (default now).
std::int64_t StartMs(const std::optional<std::string>& start,
                     const std::optional<std::string>& date) {
    const std::int64_t now = NowUtcMs();
    std::int64_t midnight = now - now % 86400000;
    if (date) {
        int y = 0, m = 0, d = 0;
        if (std::sscanf(date->c_str(), "%d-%d-%d", &y, &m, &d) != 3 || m < 1 || m > 12 || d < 1 ||
            d > 31)
            throw std::invalid_argument("--date wants YYYY-MM-DD");
        midnight = MidnightMs(y, m, d);
    }
    if (!start)
        return midnight + (now % 86400000) / 1000 * 1000;
    int h = 0, mi = 0, s = 0;
    if (std::sscanf(start->c_str(), "%d:%d:%d", &h, &mi, &s) != 3 || h < 0 || h > 23 || mi < 0 ||
        mi > 59 || s < 0 || s > 59)
        throw std::invalid_argument("--start wants HH:MM:SS");
    return midnight + ((h * 60 + mi) * 60 + s) * 1000LL;
}

std::vector<std::string> ReadSentences(const std::string& path) {
    std::ifstream file(path);
    if (!file)
        throw std::runtime_error("cannot read " + path);
    std::vector<std::string> sentences;
    std::string line;
    while (std::getline(file, line)) {
        while (!line.empty() && static_cast<unsigned char>(line.back()) <= ' ')
            line.pop_back();
        if (!line.empty())
            sentences.push_back(line);
    }
    return sentences;
}

} // namespace

int main(int argc, char** argv) {
    try {
        Args args(argc, argv);
        const auto link = args.Value("--link");
        const double rate = std::stod(args.Value("--rate").value_or("1"));
        const long count = std::stol(args.Value("--count").value_or("0"));
        const auto replay = args.Value("--replay");
        const bool loop = args.Flag("--loop");
        const double latitude = std::stod(args.Value("--lat").value_or("48.1173"));
        const double longitude = std::stod(args.Value("--lon").value_or("11.5167"));
        const auto start = args.Value("--start");
        const auto date = args.Value("--date");
        const bool noFix = args.Flag("--no-fix");
        const bool rmcFirst = args.Flag("--rmc-first");
        if (!args.Unused().empty())
            return Usage("unknown argument " + args.Unused().front());
        if (!(rate > 0 && rate <= 50))
            return Usage("--rate must be above 0 and at most 50");
        if (count < 0)
            return Usage("--count must not be negative");
        if (std::fabs(latitude) > 90 || std::fabs(longitude) > 180)
            return Usage("--lat must lie within 90 and --lon within 180 degrees");

        std::vector<std::vector<std::string>> recorded;
        if (replay) {
            recorded = SplitIntoBursts(ReadSentences(*replay));
            if (recorded.empty())
                return Usage(*replay + " holds no sentences");
        }
        const std::int64_t firstFixMs = replay ? 0 : StartMs(start, date);

        InstallStopHandlers();
        SimPty pty;
        if (link)
            pty.Link(*link);
        pty.Announce();

        const double periodMs = 1000.0 / rate;
        const double begin = MonotonicMs();
        std::string ignored; // a receiver has nothing to say to what it hears
        for (long burst = 0; count == 0 || burst < count; ++burst) {
            while (MonotonicMs() < begin + burst * periodMs) {
                const int wait = static_cast<int>(begin + burst * periodMs - MonotonicMs()) + 1;
                if (!pty.Poll(ignored, wait))
                    return 0;
                ignored.clear();
            }
            std::vector<std::string> lines;
            if (replay) {
                if (!loop && static_cast<size_t>(burst) >= recorded.size())
                    break;
                lines = recorded[static_cast<size_t>(burst) % recorded.size()];
            } else if (noFix) {
                lines = {GgaNoFix(), RmcNoFix()};
            } else {
                const Fix fix{firstFixMs +
                                  static_cast<std::int64_t>(std::llround(burst * periodMs)),
                              latitude, longitude};
                lines = {GgaSentence(fix), RmcSentence(fix)};
            }
            if (rmcFirst && !replay)
                std::swap(lines[0], lines[1]);
            std::string text;
            for (const std::string& line : lines)
                text += line + "\r\n";
            if (pty.Unread() > kMaxBacklog)
                pty.DropUnread();
            pty.Write(text);
        }
        // Give the console the last burst before the line goes away (a
        // hang-up discards what it has not read). Written bytes reach the
        // line's input queue a moment later, so look only after a pause.
        const double done = MonotonicMs();
        while ((MonotonicMs() - done < kSettleMs || pty.Unread() > 0) &&
               MonotonicMs() - done < kDrainWaitMs) {
            if (!pty.Poll(ignored, 20))
                break;
            ignored.clear();
        }
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "nmeafeed: %s\n", e.what());
        return 1;
    }
}
