/*
 * Holds the model table and the two lookups over it. LookupRadioModel scans the rows in order and
 * returns a reference into the static table, which lives as long as the program does.
 * RadioModelCaptionTag builds on that lookup and completes the default row's open tag with the
 * number itself.
 */
#include "cat/RadioModel.h"

// clang-format off
const std::array<RadioModelInfo, 14> RadioModelTable = {{
    // numbers     caption tag              rig name       IddComp VddGauge PollsVdd Clock interval default
    {101, 103, "  [FT DX-9000]",   "FT-dx9000",   true,  false, true,  false, 250, false},
    {244, 244, "  [FT-450D]",      "FT-450D",     false, false, false, false, 250, false},
    {251, 252, "  [FT 2000]",      "FT-2000",     true,  true,  false, false, 250, false},
    {310, 310, "  [FT-950]",       "FT-950",      true,  true,  true,  false, 250, false},
    {362, 362, "  [FT DX-5000MP]", "FT-dx5000MP", true,  true,  true,  false, 250, false},
    {462, 462, "  [FT DX-3000]",   "FT-dx3000",   true,  true,  true,  false, 250, false},
    {582, 583, "  [FT DX-1200]",   "FT-dx1200",   true,  true,  true,  false, 250, false},
    {650, 650, "  [FT-891]",       "FT-891",      true,  false, false, false, 250, false},
    {670, 670, "  [FT-991]",       "FT-991",      true,  true,  true,  true,  250, false},
    {681, 681, "  [FT DX-101D]",   "FT-dx101D",   true,  true,  true,  false, 250, false},
    {682, 682, "  [FT DX-101MP]",  "FT-dx101MP",  true,  true,  true,  false, 250, false},
    {761, 761, "  [FT-DX10]",      "FT-dx10",     true,  true,  true,  true,  250, false},
    {800, 800, "  [FT-710]",       "FT-710",      true,  true,  true,  true,  200, false},
    // any other number
    {0,   -1,  "  [unknown ID: ",  "",            true,  false, false, false, 250, true},
}};
// clang-format on

const RadioModelInfo& LookupRadioModel(int modelNumber) {
    for (const RadioModelInfo& row : RadioModelTable) {
        // The first row whose range holds the number wins; the listed ranges do not overlap, so
        // order matters only for the default row. Example: 252 falls in 251..252 and gets the
        // FT-2000 row.
        if (!row.IsDefault && modelNumber >= row.FirstNumber && modelNumber <= row.LastNumber)
            return row;
    }
    // Nothing listed matched; this holds only while the default row stays last in the table.
    return RadioModelTable.back();
}

std::string RadioModelCaptionTag(int modelNumber) {
    const RadioModelInfo& row = LookupRadioModel(modelNumber);
    std::string tag(row.CaptionTag);
    // Example: 999 gives "  [unknown ID: 999]", and 0 or a negative number likewise ends with its
    // own decimal text.
    if (row.IsDefault)
        tag += std::to_string(modelNumber) + "]";
    return tag;
}
