// floodpeer: a peer on a pseudo-terminal that writes as fast as the line
// takes it: a log replayed without pauses, a network bridge gone wild.
//
//   floodpeer --text TEXT [--bytes N] [--transcript FILE] [--link PATH]
//
// Prints the device path on its first line, then writes TEXT over and over
// ("\r", "\n" and "\\" in TEXT stand for CR, LF and a backslash) until N
// bytes have gone out (default: until stopped), and keeps reading what the
// console sends until SIGTERM or SIGINT. The transcript holds every ";"
// command received, one a line, after the monotonic time of its ";" in
// milliseconds, as radiosim writes it.
#include <cstdio>
#include <exception>
#include <string>

#include "SimPty.h"

namespace {

constexpr size_t kChunk = 65536;
constexpr size_t kMaxCommand = 1024;

int Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "floodpeer: %s\nusage: floodpeer --text TEXT [--bytes N] [--transcript FILE] "
                 "[--link PATH]\n",
                 problem.c_str());
    return 2;
}

std::string Unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char next = text[++i];
        out += next == 'r' ? '\r' : next == 'n' ? '\n' : next;
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    try {
        Args args(argc, argv);
        const auto text = args.Value("--text");
        const long long limit = std::stoll(args.Value("--bytes").value_or("0"));
        const auto transcriptPath = args.Value("--transcript");
        const auto link = args.Value("--link");
        if (!args.Unused().empty())
            return Usage("unknown argument " + args.Unused().front());
        if (!text || text->empty())
            return Usage("--text is needed");
        if (limit < 0)
            return Usage("--bytes must not be negative");

        FILE* transcript = nullptr;
        if (transcriptPath) {
            transcript = std::fopen(transcriptPath->c_str(), "w");
            if (!transcript)
                return Usage("cannot write " + *transcriptPath);
        }

        const std::string unit = Unescape(*text);
        std::string chunk;
        while (chunk.size() < kChunk)
            chunk += unit;

        InstallStopHandlers();
        SimPty pty;
        if (link)
            pty.Link(*link);
        pty.Announce();

        long long written = 0;
        size_t offset = 0; // into chunk, so the stream stays whole units
        std::string input;
        for (;;) {
            // What the console sends must never wait behind the flood: a
            // console whose writes time out is not a console under test.
            bool stop = false;
            for (int i = 0; i < 16 && !stop; ++i) {
                const size_t before = input.size();
                stop = !pty.Poll(input, 0);
                if (input.size() == before)
                    break;
            }
            if (stop)
                break;
            for (size_t end; (end = input.find(';')) != std::string::npos;) {
                if (transcript) {
                    std::fprintf(transcript, "%.3f %s;\n", MonotonicMs(),
                                 input.substr(0, end).c_str());
                    std::fflush(transcript);
                }
                input.erase(0, end + 1);
            }
            if (input.size() > kMaxCommand)
                input.clear();
            if (limit > 0 && written >= limit) {
                if (!pty.Poll(input, 20))
                    break;
                continue;
            }
            size_t want = chunk.size() - offset;
            if (limit > 0 && static_cast<long long>(want) > limit - written)
                want = static_cast<size_t>(limit - written);
            const size_t n = pty.WriteSome(std::string_view(chunk).substr(offset, want), 20);
            written += static_cast<long long>(n);
            offset = (offset + n) % chunk.size();
            if (StopRequested())
                break;
        }
        if (transcript)
            std::fclose(transcript);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "floodpeer: %s\n", e.what());
        return 1;
    }
}
