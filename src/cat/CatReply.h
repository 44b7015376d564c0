#pragma once
// Which handler a CAT reply goes to, by its two-letter prefix, and the value
// that handler gets.
#include <string>
#include <string_view>

enum class CatReplyKind { Ignored, FA, FB, ID, RM, PS, TX };

// A reply needs its code, one character and its ';' to mean anything.
inline constexpr std::size_t CatReplyMinLength = 4;
// Handlers see at most this many characters after the code.
inline constexpr std::size_t CatReplyValueMaxLength = 70;

// The handler for `reply`: by its first two characters, exactly and
// case-sensitively; Ignored for a reply shorter than CatReplyMinLength and for
// every other prefix ("RI" included, which the rig sends unasked).
CatReplyKind CatReplyKindOf(std::string_view reply);

// The reply from its third character on, at most CatReplyValueMaxLength
// characters: "014074000;" for "FA014074000;".
std::string CatReplyValue(std::string_view reply);
