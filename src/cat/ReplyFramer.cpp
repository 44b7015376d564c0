/*
 * Keeps the receive buffer as whole replies followed by at most one unterminated tail.
 * AppendCatInput adds input and bounds the tail. TakeCatReplies removes every whole reply in one
 * pass. CutCatReplies passes the whole size as the limit, so it never drops a reply.
 * ReturnCatReplies puts unhandled replies back in front.
 */
#include "cat/ReplyFramer.h"

void AppendCatInput(std::string& buffer, std::string_view input) {
    if (input.empty())
        return;
    buffer.append(input);
    const std::size_t lastEnd = buffer.rfind(';');
    const std::size_t tailStart = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    const std::size_t tailLength = buffer.size() - tailStart;
    // Only bytes after the last ';' are trimmed, taken from the front of the tail, so whole
    // replies are never touched. Example: a 5000-byte tail loses its first 904 bytes.
    if (tailLength > CatPartialReplyLimit)
        buffer.erase(tailStart, tailLength - CatPartialReplyLimit);
}

std::optional<std::string> CutCatReply(std::string& buffer) {
    const std::size_t end = buffer.find(';');
    if (end == std::string::npos)
        return std::nullopt;
    if (end == 0) {
        buffer.erase(0, 1);
        return std::string();
    }
    std::string reply = buffer.substr(0, end + 1);
    buffer.erase(0, end + 1);
    return reply;
}

std::vector<std::string> CutCatReplies(std::string& buffer) {
    return TakeCatReplies(buffer, buffer.size()).replies;
}

CatReplyBatch TakeCatReplies(std::string& buffer, std::size_t limit) {
    CatReplyBatch batch;
    const std::size_t lastEnd = buffer.rfind(';');
    if (lastEnd == std::string::npos)
        return batch;
    // Count first, so only the replies kept are copied.
    std::size_t whole = 0;
    for (std::size_t start = 0; start <= lastEnd;) {
        const std::size_t end = buffer.find(';', start);
        // end > start skips empty replies such as the second ';' of ";;". end is never npos here,
        // because start never passes lastEnd.
        if (end > start)
            ++whole;
        start = end + 1;
    }
    batch.dropped = whole > limit ? whole - limit : 0;
    batch.replies.reserve(whole - batch.dropped);
    std::size_t skip = batch.dropped;
    for (std::size_t start = 0; start <= lastEnd;) {
        const std::size_t end = buffer.find(';', start);
        if (end > start) {
            if (skip > 0)
                --skip;
            else
                batch.replies.emplace_back(buffer, start, end + 1 - start);
        }
        start = end + 1;
    }
    buffer.erase(0, lastEnd + 1);
    return batch;
}

void ReturnCatReplies(std::string& buffer, const std::vector<std::string>& replies,
                      std::size_t first) {
    std::string unhandled;
    for (std::size_t i = first; i < replies.size(); ++i)
        unhandled += replies[i];
    // Inserting at the front keeps arrival order: the returned replies come before any later input
    // and the tail.
    buffer.insert(0, unhandled);
}
