#include "gps/GridSquare.h"

#include <cmath>

namespace {
constexpr char kUpper[] = "ABCDEFGHIJKLMNOPQRSTUVWX";
constexpr char kLower[] = "abcdefghijklmnopqrstuvwx";

// Every quotient below is non-negative, so the conversion truncates toward zero.
int Trunc(double value) {
    return static_cast<int>(value);
}
} // namespace

std::string LatLonToGridSquare(double latitude, double longitude) {
    // Written so that NaN fails every comparison and lands here too.
    if (!(latitude >= -90 && latitude <= 90 && longitude >= -180 && longitude <= 180))
        return "ERROR";
    double a = latitude + 90;   // 0..180
    double o = longitude + 180; // 0..360
    int i = Trunc(o * 0.5);
    int j = Trunc(a);
    double minutes = (a - j) * 60;
    std::string square;
    square += kUpper[Trunc(o / 20)];
    square += kUpper[Trunc(a / 10)];
    square += char('0' + i % 10);
    square += char('0' + j % 10);
    square += kLower[Trunc(60 * (o - 2 * i) / 5)];
    square += kLower[Trunc(minutes / 2.5)];
    return square;
}
