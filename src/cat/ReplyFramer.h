#pragma once
// Cutting the radio's input stream into CAT replies. A reply is everything up
// to and including the next ';' and keeps its ';'. Text after the last ';' is
// a reply still arriving and waits in the buffer for the next read.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A CAT reply is under 100 bytes. A line that sends bytes and never a ';'
// (wrong baud rate, a device that is not a Yaesu rig, noise on an open line)
// must not grow the buffer without end, so the unterminated tail is held to
// this many bytes: beyond it the oldest bytes of the tail are dropped and the
// newest kept, because a real reply, once its ';' comes, is at the end.
// Whole replies (text up to a ';') are never dropped: the receive loop takes
// them all out in the same event.
inline constexpr std::size_t CatPartialReplyLimit = 4096;

// Appends `input` to `buffer` and applies the bound above.
void AppendCatInput(std::string& buffer, std::string_view input);

// Takes the first reply, ';' included, out of `buffer`: nothing when the
// buffer holds no ';'; an empty string when the buffer begins with a bare ';'
// (an empty reply, which is dropped without a trace).
std::optional<std::string> CutCatReply(std::string& buffer);

// Every whole reply in `buffer`, in order, empty replies skipped; the
// unterminated tail stays in `buffer`.
std::vector<std::string> CutCatReplies(std::string& buffer);

// The whole replies one received-character event takes at most from one
// read. A radio answers what it is asked, about ten replies a poll, plus the
// auto-information of a turning dial; only a flooding peer (a replayed log, a
// runaway bridge) comes near this, and handling its every reply would hold
// the window for seconds.
inline constexpr std::size_t CatRepliesPerRead = 256;

struct CatReplyBatch {
    std::vector<std::string> replies; // in order of arrival, empty replies skipped
    std::size_t dropped = 0;          // older whole replies left out for the bound
};

// Takes every whole reply out of `buffer` in one pass, cut by position and
// erased once (linear in the buffer), keeping the newest `limit` of them: the
// latest state of the radio is what counts. The unterminated tail stays.
CatReplyBatch TakeCatReplies(std::string& buffer, std::size_t limit);

// Puts replies taken but not handled (from index `first` on) back at the
// front of `buffer`, ahead of what arrived after them.
void ReturnCatReplies(std::string& buffer, const std::vector<std::string>& replies,
                      std::size_t first);
