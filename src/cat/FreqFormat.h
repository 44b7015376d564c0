#pragma once
// Display text of a VFO frequency reply: the hertz digits in groups of three
// (megahertz, kilohertz, hertz), with the leading zeros of the megahertz group
// dropped so 14.074 MHz reads 14.074.000 and 7.074 MHz reads 7.074.000.
//
// The input is the reply's value, the digits followed by ";"; characters past
// the digit positions are ignored. The digits are not checked: whatever stands
// in a digit position is shown unchanged, so a garbled reply is visible as such.
// A value shorter than the digit count yields the groups it has (the callers
// only pass values of the exact length).
#include <string>

// Nine digits (FT-991 and later rigs): at most two leading zeros dropped.
std::string FormatFreq9Digits(const std::string& value);
// Eight digits (older rigs): at most one leading zero dropped.
std::string FormatFreq8Digits(const std::string& value);
