#pragma once
// The radio's raw meter readings (0..255 from an "RM" reply) turned into what
// the instruments show. Every conversion truncates toward zero in double
// precision; none rounds, so the needles read as the radio's own scale does.
// Readings beyond 255 are converted like any other; the instruments decide
// how to show a value beyond their scales.

// Meter 0, the S-meter bar: reading + trunc(0.3 r - 0.00117 r^2), which bends
// the radio's linear reading toward the S-units printed above the bar; 0 while
// the radio transmits. Not limited here (the bar limits itself to 0..255).
int SMeterBarPosition(int reading, bool transmitting);

// Meters 3, 4 and 7 (COMP, ALC, drain current): reading div 10.
int MeterTenths(int reading);

// Meter 5, power out in watts: 0 below 8, else trunc(reading^2 / 390).
int PowerOutWatts(int reading);

// Meter 6, the SWR gauge: 1.0 + 0.01 * reading.
double SwrRatio(int reading);

// Meter 8, supply voltage: reading / 15.0 for the FT-710 (model 800), whose
// meter has its own scale, reading / 14.2 for every other model.
double SupplyVolts(int reading, int radioModelId);
// The "VDD x 10" needle: trunc(volts * 10).
int SupplyVoltsTimesTen(double volts);
