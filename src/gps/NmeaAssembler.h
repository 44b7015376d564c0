#pragma once
// NMEA 0183 line assembly: received characters are collected until a CR LF
// pair ends a line; the line is trimmed of blanks and control characters at
// both ends, and only "$GP" lines go on to the sentence handlers.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The most characters kept that no CR LF has ended yet. A sentence is at most
// 82 characters including "$" and CR LF, and receivers that add decimals run a
// few dozen over that; text this long without a CR LF is a receiver that ends
// lines with LF alone or a port at the wrong baud rate, never a sentence.
inline constexpr std::size_t kGpsPendingLimit = 1024;

// Appends `received` to `buffer`. When the text after the buffer's last CR LF
// then holds more than kGpsPendingLimit characters, its oldest characters are
// dropped so that the newest kGpsPendingLimit remain: complete lines still in
// the buffer are kept, and so is a sentence that is still arriving (its CR may
// already be there and its LF still to come).
void AppendGpsInput(std::string& buffer, std::string_view received);

// Cuts the first line ended by CR LF from the front of `buffer` into `line`,
// trimmed; the CR LF goes with it. False, with the buffer untouched, when the
// buffer holds no CR LF pair. A lone CR or LF is an ordinary character.
bool TakeGpsLine(std::string& buffer, std::string& line);

// `text` without its leading and trailing characters of code 32 or less.
std::string_view TrimNmeaLine(std::string_view text);

// True for a line that starts with "$GP" exactly (case-sensitive): other
// talkers, proprietary sentences and partial lines are dropped.
bool IsGpSentence(std::string_view line);

// The lines one received-character event takes at most from one read. A
// receiver sends a few dozen lines a second even at 10 fixes a second; only
// a flooding peer (a log replayed at line speed) comes near this.
inline constexpr std::size_t kGpsLinesPerRead = 256;

struct GpsLineBatch {
    std::vector<std::string> lines; // trimmed, in order, empty lines skipped
    std::size_t dropped = 0;        // older lines left out for the bound
};

// Takes every line ended by CR LF out of `buffer` in one pass, cut by
// position and erased once (linear in the buffer), keeping the newest
// `limit`: the latest fix is what counts. The unended rest stays.
GpsLineBatch TakeGpsLines(std::string& buffer, std::size_t limit);

// Puts lines taken but not handled (from index `first` on) back at the front
// of `buffer`, each with its CR LF.
void ReturnGpsLines(std::string& buffer, const std::vector<std::string>& lines, std::size_t first);

// The "*hh" checksum at the end of a sentence: the XOR of every character
// between "$" and "*", as two hexadecimal digits (either case). A sentence
// without that ending carries no checksum; receivers may leave it out.
enum class NmeaChecksumState { Absent, Valid, Invalid };
NmeaChecksumState CheckNmeaChecksum(std::string_view sentence);
