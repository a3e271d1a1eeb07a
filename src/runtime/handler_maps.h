// The process-wide handler tables, keyed by message name (exact, case-sensitive), and the instance
// table. The handler tables are an immutable set, built whole by the panel manager's initialize and
// published in one atomic step, so that a message routed on any host thread meanwhile finds them as
// before (nothing registered) or as after, and never meets a table being filled. The instance table
// takes a lock of its own: finalize empties it while host threads look it up.
#pragma once

#include <atomic>
#include <forward_list>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "platform/reentrant_lock.h"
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

// One set of the two handler tables. A set being built belongs to its builder; a published one is
// never changed again.
struct HandlerTables {
    PayloadHandlerMap payloadHandlerMap;
    MessageHandlerMap messageHandlerMap;

    // Store a handler under a name; a later registration of the same name replaces the earlier one.
    void registerPayloadHandler(const std::u16string& name, PayloadHandler handler);
    void registerMessageHandler(const std::u16string& name, MessageHandler handler);
    // The handler that serves name; null when there is none or its entry has a context.
    PayloadHandler payloadHandler(const std::u16string& name) const;
    MessageHandler messageHandler(const std::u16string& name) const;
};

class PublishedHandlerTables {
  public:
    // The set published last, empty before the first publication; one atomic load. It stays valid
    // until the library is unloaded, however many sets are published after it.
    const HandlerTables& current() const { return *current_.load(std::memory_order_acquire); }
    // Publishes, in one step, a copy of the current set with registrations applied to it. Publications
    // are serialised. Every set published is kept until unload: a routing thread may still read it.
    void publish(const std::function<void(HandlerTables&)>& registrations) GD_EXCLUDES(writer_);

  private:
    const HandlerTables empty_{};
    platform::ReentrantLock writer_;
    // A list, so that no kept set ever moves.
    std::forward_list<HandlerTables> published_ GD_GUARDED_BY(writer_);
    std::atomic<const HandlerTables*> current_{&empty_};
};

extern PublishedHandlerTables handlerTables;

// Receiver instance id to manager. Nothing in the library fills it, so every message reaches the
// module's manager.
class InstanceMap {
  public:
    // The manager under instanceId; null when there is none.
    AppletMessageManager* find(const std::u16string& instanceId) const GD_EXCLUDES(lock_);
    void add(const std::u16string& instanceId, AppletMessageManager* manager) GD_EXCLUDES(lock_);
    // Empties the table and hands over the managers it held (null ones included).
    std::vector<AppletMessageManager*> removeAll() GD_EXCLUDES(lock_);

  private:
    mutable platform::ReentrantLock lock_;
    std::map<std::u16string, AppletMessageManager*> managers_ GD_GUARDED_BY(lock_);
};

extern InstanceMap instanceMap;

// Runs the payload handler that tables hold under name and moves its result into answer; false
// (answer untouched) when there is none.
bool dispatchPayloadHandler(const HandlerTables& tables, AppletMessageManager& manager,
                            const std::u16string& name, std::u16string_view payload, AnswerResult& answer);
// Whether a payload handler serves name: its message record's payload is then never read.
bool servesPayload(const std::u16string& name);
// Every name that dispatch serves, from either table, in name order and each once.
std::vector<std::u16string> servedMessageNames();

}  // namespace glyphdeck
