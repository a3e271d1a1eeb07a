// The process-wide handler tables, keyed by message name (exact, case-sensitive). They are filled by
// the panel manager's initialize before the first message can arrive and only read afterwards, from
// any host thread, without a lock.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/applet_message.h"

namespace glyphdeck {

class AppletMessageManager;

// What a handler returns. A set status (a static text) is the answer and the text is dropped;
// otherwise a non-empty text is handed to the host as a heap copy.
struct AnswerResult {
    std::u16string text;
    const char16_t* status = nullptr;
};

// A payload handler gets the message's payload, a message handler the whole record; both run on the
// calling host thread with the manager the message was routed to as target. The payload is read where
// the host holds it, valid for the call: a handler copies what it keeps.
using PayloadHandler = AnswerResult (*)(AppletMessageManager& target, std::u16string_view payload);
using MessageHandler = AnswerResult (*)(AppletMessageManager& target, const AppletMessage& message);

template <typename Handler>
struct HandlerEntry {
    Handler handler = nullptr;
    // Always null when registered; an entry with a context is never served.
    void* context = nullptr;
};

using PayloadHandlerMap = std::map<std::u16string, HandlerEntry<PayloadHandler>>;
using MessageHandlerMap = std::map<std::u16string, HandlerEntry<MessageHandler>>;
using InstanceMap = std::map<std::u16string, AppletMessageManager*>;

extern PayloadHandlerMap payloadHandlerMap;
extern MessageHandlerMap messageHandlerMap;
// Receiver instance id to manager. Nothing fills it: every message reaches the singleton manager.
extern InstanceMap instanceMap;

// Store a handler under a name; a later registration of the same name replaces the earlier one.
void registerPayloadHandler(const std::u16string& name, PayloadHandler handler);
void registerMessageHandler(const std::u16string& name, MessageHandler handler);

// Runs the payload handler registered under name and moves its result into answer; false (answer
// untouched) when there is none.
bool dispatchPayloadHandler(AppletMessageManager& manager, const std::u16string& name,
                            std::u16string_view payload, AnswerResult& answer);
// Whether a payload handler serves name: its message record's payload is then never read.
bool servesPayload(const std::u16string& name);
// Every name that dispatch serves, from either table, in name order and each once.
std::vector<std::u16string> servedMessageNames();

}  // namespace glyphdeck
