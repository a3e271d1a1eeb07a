#include "runtime/applet_message_manager.h"
#include "runtime/log.h"

namespace glyphdeck {

bool AppletMessageManager::processMessage(const std::u16string& name, std::u16string_view payload,
                                          AnswerResult& answer, const AppletMessage& message) {
    if (dispatchPayloadHandler(*this, name, payload, answer))
        return true;
    const auto found = messageHandlerMap.find(name);
    if (found != messageHandlerMap.end() && found->second.context == nullptr) {
        AnswerResult result = found->second.handler(*this, message);
        answer.text = std::move(result.text);
        answer.status = result.status;
        return true;
    }
    logging::write(logging::kWarning, logging::kDispatchTag, u"MethodNotFound",
                   u"WARN: %s message is not defined", name);
    return false;
}

}  // namespace glyphdeck
