// radiosim: a Yaesu transceiver on a pseudo-terminal.
//
//   radiosim [--model N] [--digits 8|9] [--on] [--power-delay MS]
//            [--transcript FILE] [--link PATH] [--seed N]
//
// Prints the device path on its first line, then serves CAT commands until
// SIGTERM or SIGINT. The transcript holds every command received, one a line,
// after the monotonic time of its ";" in milliseconds: "12345.678 PS1;";
// control characters in a command are written as \xNN.
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

#include "Radio.h"
#include "SimPty.h"

namespace {

// Input that never brings a ";" is noise on the line; a radio's buffer is small.
constexpr size_t kMaxCommand = 1024;

// Control characters in the transcript as \xNN, so every command stays on one line.
std::string Printable(const std::string& command) {
    std::string text;
    for (const unsigned char c : command) {
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
            text += escaped;
        } else {
            text += static_cast<char>(c);
        }
    }
    return text;
}

int Usage(const std::string& problem) {
    std::fprintf(stderr,
                 "radiosim: %s\nusage: radiosim [--model N] [--digits 8|9] [--on] "
                 "[--power-delay MS] [--transcript FILE] [--link PATH] [--seed N]\n",
                 problem.c_str());
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    try {
        Args args(argc, argv);
        RadioOptions options;
        if (auto v = args.Value("--model"))
            options.model = std::stoi(*v);
        if (auto v = args.Value("--digits"))
            options.digits = std::stoi(*v);
        if (auto v = args.Value("--power-delay"))
            options.powerOnMs = std::stod(*v);
        if (auto v = args.Value("--seed"))
            options.seed = static_cast<unsigned>(std::stoul(*v));
        options.startOn = args.Flag("--on");
        const auto transcriptPath = args.Value("--transcript");
        const auto link = args.Value("--link");
        if (!args.Unused().empty())
            return Usage("unknown argument " + args.Unused().front());
        if (options.digits != 8 && options.digits != 9)
            return Usage("--digits must be 8 or 9");

        FILE* transcript = nullptr;
        if (transcriptPath) {
            transcript = std::fopen(transcriptPath->c_str(), "w");
            if (!transcript)
                return Usage("cannot write " + *transcriptPath);
        }

        InstallStopHandlers();
        SimPty pty;
        if (link)
            pty.Link(*link);
        pty.Announce();

        Radio radio(options);
        std::string input;
        while (pty.Poll(input, 20)) {
            const double now = MonotonicMs();
            radio.Tick(now);
            std::string replies;
            for (size_t end; (end = input.find(';')) != std::string::npos;) {
                const std::string command = input.substr(0, end);
                input.erase(0, end + 1);
                if (transcript) {
                    std::fprintf(transcript, "%.3f %s;\n", now, Printable(command).c_str());
                    std::fflush(transcript);
                }
                replies += radio.Handle(command, now);
            }
            if (input.size() > kMaxCommand)
                input.clear();
            if (!replies.empty())
                pty.Write(replies);
        }
        if (transcript)
            std::fclose(transcript);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "radiosim: %s\n", e.what());
        return 1;
    }
}
