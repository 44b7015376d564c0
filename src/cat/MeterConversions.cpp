/*
 * Pure arithmetic that maps raw meter readings to instrument values; the functions are independent
 * and keep no state.
 */
#include "cat/MeterConversions.h"

#include <cmath>

namespace {
constexpr int Ft710ModelId = 800;

int Trunc(double x) {
    return int(std::trunc(x));
}
} // namespace

int SMeterBarPosition(int reading, bool transmitting) {
    if (transmitting)
        return 0;
    const double r = reading;
    // Example: 100 gives 100 + trunc(30 - 11.7) = 118, while 255 gives 255 + trunc(0.42) = 255, so
    // both ends of the scale stay where they are.
    return reading + Trunc(0.3 * r - 0.00117 * r * r);
}

int MeterTenths(int reading) {
    return reading / 10;
}

int PowerOutWatts(int reading) {
    if (reading < 8)
        return 0;
    const double r = reading;
    return Trunc(r * r / 390);
}

double SwrRatio(int reading) {
    return 1.0 + 0.01 * reading;
}

double SupplyVolts(int reading, int radioModelId) {
    return radioModelId == Ft710ModelId ? reading / 15.0 : reading / 14.2;
}

int SupplyVoltsTimesTen(double volts) {
    return Trunc(volts * 10);
}
