#include "cat/ReplyFramer.h"

void AppendCatInput(std::string& buffer, std::string_view input) {
    if (input.empty())
        return;
    buffer.append(input);
    const std::size_t lastEnd = buffer.rfind(';');
    const std::size_t tailStart = lastEnd == std::string::npos ? 0 : lastEnd + 1;
    const std::size_t tailLength = buffer.size() - tailStart;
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
    std::vector<std::string> replies;
    while (auto reply = CutCatReply(buffer)) {
        if (!reply->empty())
            replies.push_back(std::move(*reply));
    }
    return replies;
}
