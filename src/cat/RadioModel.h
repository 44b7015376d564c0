#pragma once
// What the console knows of each Yaesu model, keyed by the CAT model number of
// the radio's "ID" reply: the caption tag, the "Rig:" text, which meters the
// model has, whether the poll asks for its supply voltage, whether its clock is
// set from GPS time, and its poll interval.
#include <array>
#include <string>
#include <string_view>

struct RadioModelInfo {
    // The model numbers this row stands for: FirstNumber..LastNumber, matched
    // exactly (every number of a row's run is a real model number).
    int FirstNumber;
    int LastNumber;
    // Appended to the main window's caption. For the default row this is only
    // the opening text; the number and "]" follow (see RadioModelCaptionTag).
    std::string_view CaptionTag;
    // Text for the "Rig:" field; empty for the default row, which leaves the
    // field as the operator typed it.
    std::string_view RigName;
    bool ShowsIddComp;   // drain-current meter, its read-out and the COMP meter
    bool ShowsVddGauge;  // supply-voltage gauge
    bool PollsVdd;       // the poll also asks for meter 8 ("RM8;")
    bool SetsRadioClock; // date and time set from GPS time once an hour
    int PollInterval;    // ms between poll ticks once identified
    bool IsDefault;      // the row for every number not listed
};

// Every known model, then the default row last.
extern const std::array<RadioModelInfo, 14> RadioModelTable;

// The row of `modelNumber`: exact match, else the default row (0 and every
// negative number, NotAnInteger included, get the default row).
const RadioModelInfo& LookupRadioModel(int modelNumber);

// The caption tag for `modelNumber`: "  [FT-991]" for a listed model,
// "  [unknown ID: " + the number in decimal + "]" for any other.
std::string RadioModelCaptionTag(int modelNumber);
