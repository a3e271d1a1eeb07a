#include "glyphdeck-host/record_filters.h"

namespace glyphdeck::host {
namespace {

int isSet(const auto& criterion) {
    return criterion.has_value() ? 1 : 0;
}

int meets(const std::optional<std::u16string>& expected, const std::u16string& actual) {
    return expected.has_value() && *expected == actual ? 1 : 0;
}

}  // namespace

int SentFilter::criteriaSet() const {
    int count = isSet(receiverType) + isSet(receiverId) + isSet(messageName) + isSet(payload) +
                isSet(payloadContains);
    for (const auto& flag : flags)
        count += isSet(flag);
    return count;
}

int SentFilter::criteriaMet(const SentMessage& message) const {
    int count = meets(receiverType, message.receiverType) + meets(receiverId, message.receiverId) +
                meets(messageName, message.messageName) + meets(payload, message.payload);
    if (payloadContains && message.payload.find(*payloadContains) != std::u16string::npos)
        ++count;
    for (size_t i = 0; i < flags.size(); ++i) {
        if (flags[i] && *flags[i] == message.flags[i])
            ++count;
    }
    return count;
}

int LogFilter::criteriaSet() const {
    return 1 + isSet(level) + isSet(tag) + isSet(functionName);
}

int LogFilter::criteriaMet(const LogLine& line) const {
    int count = line.text.find(contains) != std::u16string::npos ? 1 : 0;
    if (level && *level == line.level)
        ++count;
    return count + meets(tag, line.tag) + meets(functionName, line.functionName);
}

}  // namespace glyphdeck::host
