// Asks the real clock to set itself to the time it already shows and reports
// what the OS answered: "refused" (exit 0) or "set" (exit 1). It runs only
// without CAP_SYS_TIME (exit 2 otherwise), so it can never move the clock.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/system/SystemClock.h"

namespace {

constexpr int kCapSysTime = 25;

bool HasCapSysTime() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("CapEff:", 0) == 0) {
            const unsigned long long caps = std::stoull(line.substr(7), nullptr, 16);
            return (caps >> kCapSysTime) & 1;
        }
    }
    return true; // unknown: assume the worst
}

} // namespace

int main() {
    if (HasCapSysTime()) {
        std::puts("has CAP_SYS_TIME; not touching the clock");
        return 2;
    }
    ISystemClock& clock = RealSystemClock();
    const bool set = clock.SetSystemTime(clock.GetSystemTime());
    std::puts(set ? "set" : "refused");
    return set ? 1 : 0;
}
