#include "runtime/applet_message_manager.h"
#include "runtime/log.h"

namespace glyphdeck {

bool AppletMessageManager::processMessage(const std::u16string& name, std::u16string_view payload,
                                          AnswerResult& answer, const AppletMessage& message) {
    // One set of tables for the whole dispatch, whatever is published meanwhile.
    const HandlerTables& tables = handlerTables.current();
    if (dispatchPayloadHandler(tables, *this, name, payload, answer))
        return true;
    if (const MessageHandler handler = tables.messageHandler(name)) {
        AnswerResult result = handler(*this, message);
        answer.text = std::move(result.text);
        answer.status = result.status;
        return true;
    }
    logging::write(logging::kWarning, logging::kDispatchTag, u"MethodNotFound",
                   u"WARN: %s message is not defined", name);
    return false;
}

}  // namespace glyphdeck
