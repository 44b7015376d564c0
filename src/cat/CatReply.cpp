/*
 * Maps a CAT reply to its handler kind through a fixed two-letter prefix table, and cuts out the
 * part of the reply that the handler receives.
 */
#include "cat/CatReply.h"

#include <array>
#include <utility>

namespace {
constexpr std::array<std::pair<std::string_view, CatReplyKind>, 6> ReplyPrefixes = {{
    {"FA", CatReplyKind::FA},
    {"FB", CatReplyKind::FB},
    {"ID", CatReplyKind::ID},
    {"RM", CatReplyKind::RM},
    {"PS", CatReplyKind::PS},
    {"TX", CatReplyKind::TX},
}};
} // namespace

CatReplyKind CatReplyKindOf(std::string_view reply) {
    // So "FA;" is Ignored even though its code is known.
    if (reply.size() < CatReplyMinLength)
        return CatReplyKind::Ignored;
    const std::string_view prefix = reply.substr(0, 2);
    for (const auto& [code, kind] : ReplyPrefixes) {
        if (prefix == code)
            return kind;
    }
    return CatReplyKind::Ignored;
}

std::string CatReplyValue(std::string_view reply) {
    // Lengths 0 and 1 would make substr(2) throw out_of_range.
    if (reply.size() <= 2)
        return {};
    return std::string(reply.substr(2, CatReplyValueMaxLength));
}
