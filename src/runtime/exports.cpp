// The three C exports. Each checks every pointer it is handed, calls one operation of the manager and
// turns the result into the C answer; no exception crosses into the host.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string_view>

#include "glyphdeck/host_abi.h"
#include "runtime/handler_maps.h"
#include "runtime/log.h"
#include "runtime/module_manager.h"
#include "runtime/utf.h"

#define GLYPHDECK_EXPORT extern "C" __attribute__((visibility("default")))

namespace glyphdeck {
namespace {

constexpr char16_t kInvalidArguments[] = u"InvalidArguments";
constexpr char16_t kEmptyAnswer[] = u"";

std::atomic<bool> initializeCalled{false};

bool hasAllTexts(const HostMessage& message) {
    return message.receiverType && message.receiverId && message.receiverVersion &&
           message.receiverInstanceId && message.senderId && message.senderVersion &&
           message.senderInstanceId && message.messageName && message.payload;
}

AppletMessageManager& managerFor(const AppletMessage& message) {
    if (AppletMessageManager* routed = instanceMap.find(message.receiverInstanceId))
        return *routed;
    return moduleManager();
}

// A heap copy the host releases through freeAnswer; null when memory runs out.
const char16_t* heapAnswer(const std::u16string& text) {
    const size_t bytes = (text.size() + 1) * sizeof(char16_t);
    auto* buffer = static_cast<char16_t*>(std::malloc(bytes));
    if (buffer != nullptr)
        std::memcpy(buffer, text.c_str(), bytes);
    return buffer;
}

// The host's text up to its terminator: a font list runs to millions of units.
std::u16string_view wireText(const char16_t* text) {
    return {text, unitsBeforeNul(text)};
}

void logFailure(const char16_t* where) {
    logging::write(logging::kWarning, logging::kDispatchTag, u"", u"WARN: %s failed inside the library",
                   where);
}

}  // namespace
}  // namespace glyphdeck

using namespace glyphdeck;

GLYPHDECK_EXPORT int initialize(const char16_t* argsXml, const HostInterface* host) {
    if (argsXml == nullptr || host == nullptr)
        return 0;
    // The host calls initialize once per load; a repeated call would start a second worker.
    if (initializeCalled.exchange(true))
        return 0;
    try {
        setHostLog(host->log);
        logging::write(logging::kInfo, logging::kNoTag, u"", u"Initialize called: %s", argsXml);
        return moduleManager().initialize(argsXml, host);
    } catch (...) {
        logFailure(u"initialize");
        return 0;
    }
}

GLYPHDECK_EXPORT const char16_t* processMessage(const HostMessage* message, AnswerFreeFn* outFree) {
    if (message == nullptr || !hasAllTexts(*message))
        return kInvalidArguments;
    try {
        // A font list is most of its record: a payload handler reads it where the host holds it.
        AppletMessage incoming = AppletMessage::fromWire(*message, WirePayload::leave);
        const std::u16string_view payload = wireText(message->payload);
        if (!servesPayload(incoming.messageName))
            incoming.payload = payload;
        AnswerResult answer;
        managerFor(incoming).processMessage(incoming.messageName, payload, answer, incoming);
        if (outFree != nullptr)
            *outFree = nullptr;
        if (answer.status != nullptr)
            return answer.status;
        // Without a slot for the release function a heap answer could never be freed.
        if (answer.text.empty() || outFree == nullptr)
            return kEmptyAnswer;
        const char16_t* buffer = heapAnswer(answer.text);
        if (buffer == nullptr)
            return kEmptyAnswer;
        *outFree = freeAnswer;
        return buffer;
    } catch (...) {
        logFailure(u"processMessage");
        if (outFree != nullptr)
            *outFree = nullptr;
        return kEmptyAnswer;
    }
}

GLYPHDECK_EXPORT int finalize(const char16_t* text) {
    if (text == nullptr)
        return 0;
    try {
        logging::write(logging::kInfo, logging::kNoTag, u"", u"Finalize called: %s", text);
        return moduleManager().finalize();
    } catch (...) {
        logFailure(u"finalize");
        return 0;
    }
}
