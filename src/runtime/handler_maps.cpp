#include "runtime/handler_maps.h"

#include <set>

namespace glyphdeck {

void registerPayloadHandler(const std::u16string& name, PayloadHandler handler) {
    payloadHandlerMap[name] = {handler, nullptr};
}

void registerMessageHandler(const std::u16string& name, MessageHandler handler) {
    messageHandlerMap[name] = {handler, nullptr};
}

bool servesPayload(const std::u16string& name) {
    const auto found = payloadHandlerMap.find(name);
    return found != payloadHandlerMap.end() && found->second.context == nullptr;
}

std::vector<std::u16string> servedMessageNames() {
    std::set<std::u16string> names;
    const auto addServed = [&names](const auto& map) {
        for (const auto& [name, entry] : map) {
            if (entry.context == nullptr)
                names.insert(name);
        }
    };
    addServed(payloadHandlerMap);
    addServed(messageHandlerMap);
    return {names.begin(), names.end()};
}

bool dispatchPayloadHandler(AppletMessageManager& manager, const std::u16string& name,
                            std::u16string_view payload, AnswerResult& answer) {
    const auto found = payloadHandlerMap.find(name);
    if (found == payloadHandlerMap.end() || found->second.context != nullptr)
        return false;
    AnswerResult result = found->second.handler(manager, payload);
    answer.text = std::move(result.text);
    answer.status = result.status;
    return true;
}

}  // namespace glyphdeck
