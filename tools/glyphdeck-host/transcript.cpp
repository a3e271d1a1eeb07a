/*
 * Turns messages, log lines and filters into the transcript's wording and writes it to one shared
 * stream. The describe functions only build and return strings; Transcript::line alone takes the
 * lock, so a text is put together first and then written in one piece. UTF-16 becomes UTF-8 on the
 * way, and payloads go through printablePayload whether they come from a message or a filter.
 */
#include "glyphdeck-host/transcript.h"

#include <algorithm>
#include <cctype>

#include "runtime/utf.h"

namespace glyphdeck::host {
namespace {

std::string orDash(const std::u16string& text) {
    return text.empty() ? "-" : toUtf8(text);
}

std::string quotedPayload(const std::u16string& payload) {
    return "\"" + printablePayload(payload) + "\"";
}

// An unset criterion adds nothing, but one set to an empty text still prints, as name="". The
// separating space depends on out being empty, so the first criterion gets none.
void appendCriterion(std::string& out, const char* name, const std::optional<std::u16string>& value,
                     std::string (*print)(const std::u16string&) = quoted) {
    if (value)
        out += (out.empty() ? "" : " ") + std::string(name) + "=" + print(*value);
}

}  // namespace

void Transcript::line(const std::string& text) {
    std::lock_guard lock(mutex_);
    out_ << text << '\n' << std::flush;
}

std::string quoted(const std::u16string& text) {
    return "\"" + toUtf8(text) + "\"";
}

std::string printablePayload(const std::u16string& payload) {
    static constexpr const char* kMask = "********";
    std::string text = toUtf8(payload);
    for (const std::string name : {"proxy-password", "proxyPassword"}) {
        size_t at = 0;
        while ((at = text.find("<" + name, at)) != std::string::npos) {
            const size_t afterName = at + 1 + name.size();
            at = afterName;
            // The name must end here: "<proxy-password>" passes, "<proxy-password-hint>" does not.
            // The bounds test comes first because the text may stop right after the name.
            if (afterName >= text.size() ||
                (text[afterName] != '>' && !std::isspace(static_cast<unsigned char>(text[afterName]))))
                continue;  // another element whose name begins alike
            const size_t tagEnd = text.find('>', afterName);
            if (tagEnd == std::string::npos)
                break;
            // tagEnd is at least afterName, so the index before it is within the text.
            if (text[tagEnd - 1] == '/')
                continue;  // an empty element: nothing to hide
            const size_t start = tagEnd + 1;
            // Without a closing tag find gives npos, and min turns that into the end of the text.
            // In "<proxy-password>abc" start is 16 and end is 19, so "abc" is masked.
            const size_t end = std::min(text.find("</" + name, start), text.size());
            text.replace(start, end - start, kMask);
            // The replacement may change the text's length, so the search goes on from behind the
            // mask and not from the old end.
            at = start + std::char_traits<char>::length(kMask);
        }
    }
    return text;
}

std::string describeSent(const SentMessage& message, const std::string& indent) {
    std::string flags;
    for (const auto flag : message.flags)
        flags += std::to_string(flag);
    std::string text = indent + "-> " + toUtf8(message.receiverType) + "/" + toUtf8(message.receiverId) +
                       " " + toUtf8(message.messageName) + " (v" + std::to_string(message.version) +
                       ", flags " + flags + (message.hadNullText ? ", A TEXT POINTER WAS NULL" : "") + ")";
    if (!message.payload.empty())
        text += "\n" + indent + "   payload: " + printablePayload(message.payload);
    // A missing answer prints as bare null and an empty one as "", which keeps the two apart.
    text += "\n" + indent + "   answer: " + (message.answer ? quoted(*message.answer) : std::string("null"));
    return text;
}

std::string describeLog(const LogLine& line) {
    return "log " + std::to_string(line.level) + " " + orDash(line.tag) + "/" + orDash(line.functionName) +
           ": " + toUtf8(line.text) + (line.hadNullText ? " (A TEXT POINTER WAS NULL)" : "");
}

std::string describeFilter(const SentFilter& filter) {
    std::string out;
    appendCriterion(out, "receiverType", filter.receiverType);
    appendCriterion(out, "receiverId", filter.receiverId);
    appendCriterion(out, "messageName", filter.messageName);
    // A payload criterion is printed as a payload is.
    appendCriterion(out, "payload", filter.payload, quotedPayload);
    appendCriterion(out, "payloadContains", filter.payloadContains, quotedPayload);
    for (size_t i = 0; i < filter.flags.size(); ++i) {
        if (filter.flags[i])
            out += (out.empty() ? "" : " ") + ("flag" + std::to_string(i)) + "=" +
                   std::to_string(*filter.flags[i]);
    }
    return out.empty() ? "any message" : out;
}

std::string describeFilter(const LogFilter& filter) {
    // This criterion is always printed, so out is never empty below and the level can add its
    // space unconditionally.
    std::string out = "contains=" + quoted(filter.contains);
    if (filter.level)
        out += " level=" + std::to_string(*filter.level);
    appendCriterion(out, "tag", filter.tag);
    appendCriterion(out, "functionName", filter.functionName);
    return out;
}

}  // namespace glyphdeck::host
