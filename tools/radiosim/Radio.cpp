/*
 * Simulates a transceiver's CAT port: each command comes without its ";", and each reply ends in
 * one. Handle first lets a pending power-up finish, then answers power commands in any state. It
 * passes every other command to HandleOn only while the radio is on. HandleOn dispatches on the
 * two-letter code: setters return an empty reply, and malformed or unknown commands get "?;".
 * Meter readings come from a random generator seeded from the options.
 */
#include "Radio.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

namespace {

constexpr const char* kUnknown = "?;";

// Requires exactly count characters, all digits; with a count of 0, only the empty text passes.
bool AllDigits(std::string_view text, size_t count) {
    return text.size() == count && std::all_of(text.begin(), text.end(), [](char c) {
               return std::isdigit(static_cast<unsigned char>(c));
           });
}

// b defaults to 0 and is ignored by formats with a single conversion.
std::string Format(const char* format, int a, int b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

} // namespace

Radio::Radio(const RadioOptions& options) : options_(options), random_(options.seed) {
    if (options_.startOn)
        power_ = Power::On;
}

// Power-up finishes lazily, with no timer. After PS1 at 1000 ms with powerOnMs 1500, the radio
// stays switching on, and PS answers "PS0;", until a call at 2500 ms or later.
void Radio::Tick(double nowMs) {
    if (power_ == Power::SwitchingOn && nowMs >= onAtMs_)
        power_ = Power::On;
}

std::string Radio::Handle(std::string_view command, double nowMs) {
    Tick(nowMs);
    if (command.empty())
        return {};
    // Switched off, the CAT port still hears the power switch, nothing else.
    if (command == "PS")
        return power_ == Power::On ? "PS1;" : "PS0;";
    if (command == "PS1") {
        // PS1 while switching on or already on leaves onAtMs_ alone, so repeating it does not
        // delay power-up.
        if (power_ == Power::Off) {
            power_ = Power::SwitchingOn;
            onAtMs_ = nowMs + options_.powerOnMs;
        }
        return {};
    }
    if (command == "PS0") {
        power_ = Power::Off;
        transmitting_ = 0;
        return {};
    }
    // While switching on, every command except PS gets no reply, not "?;".
    if (power_ != Power::On)
        return {};
    return HandleOn(command);
}

std::string Radio::HandleOn(std::string_view command) {
    const std::string_view code = command.substr(0, 2);
    const std::string_view rest = command.size() > 2 ? command.substr(2) : std::string_view();

    if (command == "ID")
        return Format("ID%04d;", options_.model);
    if (code == "FA" || code == "FB") {
        // A reference, so SetFrequency writes into the chosen VFO.
        long& vfo = code == "FA" ? vfoA_ : vfoB_;
        if (rest.empty())
            return Frequency(code[1], vfo);
        if (!SetFrequency(vfo, rest))
            return kUnknown;
        // With auto-information on, the radio reports every frequency change.
        return autoInfo_ ? Frequency(code[1], vfo) : std::string();
    }
    // Only RM followed by a single digit from 0 to 8 reads a meter; anything else falls through to
    // "?;".
    if (code == "RM" && rest.size() == 1 && rest[0] >= '0' && rest[0] <= '8') {
        const int number = rest[0] - '0';
        return Format("RM%d%03d;", number, Meter(number));
    }
    if (code == "TX") {
        if (rest.empty())
            return Format("TX%d;", transmitting_);
        if (rest == "0" || rest == "1" || rest == "2") {
            transmitting_ = rest[0] - '0';
            return {};
        }
        return kUnknown;
    }
    if (code == "AI") {
        if (rest.empty())
            return autoInfo_ ? "AI1;" : "AI0;";
        if (rest == "0" || rest == "1") {
            autoInfo_ = rest == "1";
            return {};
        }
        return kUnknown;
    }
    if (command == "DT0")
        return "DT0" + date_ + ";";
    if (command == "DT1")
        return "DT1" + time_ + ";";
    // Setting the date or time checks only the digit count (8 or 6), not whether the values are
    // valid on a calendar or clock.
    if (command.substr(0, 3) == "DT0" && AllDigits(command.substr(3), 8)) {
        date_ = std::string(command.substr(3));
        return {};
    }
    if (command.substr(0, 3) == "DT1" && AllDigits(command.substr(3), 6)) {
        time_ = std::string(command.substr(3));
        return {};
    }
    return kUnknown;
}

std::string Radio::Frequency(char vfo, long hz) const {
    char text[32];
    // Zero-pads to options_.digits: with 9 digits, 14074000 Hz gives "FA014074000;". Wider values
    // print in full.
    std::snprintf(text, sizeof text, "F%c%0*ld;", vfo, options_.digits, hz);
    return text;
}

bool Radio::SetFrequency(long& vfo, std::string_view digits) {
    if (!AllDigits(digits, static_cast<size_t>(options_.digits)))
        return false;
    const long hz = std::stol(std::string(digits));
    // The receiver's range: 30 kHz to 470 MHz.
    if (hz < 30000 || hz > 470000000)
        return false;
    vfo = hz;
    return true;
}

// A random walk: each call moves value by up to ±step and keeps it within low..high.
int Radio::Wander(int& value, int low, int high, int step) {
    std::uniform_int_distribution<int> move(-step, step);
    value = std::clamp(value + move(random_), low, high);
    return value;
}

int Radio::Near(int centre, int spread) {
    std::uniform_int_distribution<int> around(centre - spread, centre + spread);
    // Uniform within centre ± spread, clamped to the meter scale 0..255.
    return std::clamp(around(random_), 0, 255);
}

int Radio::Meter(int number) {
    const bool tx = transmitting_ != 0;
    switch (number) {
    case 0: // the front-panel meter: signal strength, nothing while sending
    case 1:
    case 2:
        // Meters 0–2 share one walk in sMeter_, so reading any of them moves all three.
        return tx ? 0 : Wander(sMeter_, 20, 160, 12);
    case 3: // speech compression
        return tx ? Near(60, 15) : 0;
    case 4: // ALC
        return tx ? Near(40, 15) : 0;
    case 5: // power out: about 100 W while sending
        return tx ? Near(195, 3) : 0;
    case 6: // SWR: about 1.25 into a good antenna
        return tx ? Near(25, 5) : 0;
    case 7: // drain current: a couple of amperes idle, near 20 A sending
        return tx ? Near(190, 8) : Near(15, 2);
    case 8: { // supply voltage, 13.8 V on each model's own scale
        const int volts = options_.model == 800 ? 207 : 196;
        return tx ? Near(volts - 3, 1) : Near(volts, 1);
    }
    default:
        return 0;
    }
}
