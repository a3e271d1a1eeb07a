#include "runtime/handler_maps.h"

#include <set>

namespace glyphdeck {
namespace {

template <typename Map>
auto servingHandler(const Map& map, const std::u16string& name) -> decltype(map.begin()->second.handler) {
    const auto found = map.find(name);
    if (found == map.end() || found->second.context != nullptr)
        return nullptr;
    return found->second.handler;
}

}  // namespace

void HandlerTables::registerPayloadHandler(const std::u16string& name, PayloadHandler handler) {
    payloadHandlerMap[name] = {handler, nullptr};
}

void HandlerTables::registerMessageHandler(const std::u16string& name, MessageHandler handler) {
    messageHandlerMap[name] = {handler, nullptr};
}

PayloadHandler HandlerTables::payloadHandler(const std::u16string& name) const {
    return servingHandler(payloadHandlerMap, name);
}

MessageHandler HandlerTables::messageHandler(const std::u16string& name) const {
    return servingHandler(messageHandlerMap, name);
}

void PublishedHandlerTables::publish(const std::function<void(HandlerTables&)>& registrations) {
    platform::ScopedLock guard(writer_);
    HandlerTables next = current();
    registrations(next);
    published_.push_front(std::move(next));
    current_.store(&published_.front(), std::memory_order_release);
}

AppletMessageManager* InstanceMap::find(const std::u16string& instanceId) const {
    platform::ScopedLock guard(lock_);
    const auto found = managers_.find(instanceId);
    return found == managers_.end() ? nullptr : found->second;
}

void InstanceMap::add(const std::u16string& instanceId, AppletMessageManager* manager) {
    platform::ScopedLock guard(lock_);
    managers_[instanceId] = manager;
}

std::vector<AppletMessageManager*> InstanceMap::removeAll() {
    std::map<std::u16string, AppletMessageManager*> removed;
    {
        platform::ScopedLock guard(lock_);
        removed.swap(managers_);
    }
    std::vector<AppletMessageManager*> managers;
    for (const auto& [instanceId, manager] : removed)
        managers.push_back(manager);
    return managers;
}

bool dispatchPayloadHandler(const HandlerTables& tables, AppletMessageManager& manager,
                            const std::u16string& name, std::u16string_view payload, AnswerResult& answer) {
    const PayloadHandler handler = tables.payloadHandler(name);
    if (handler == nullptr)
        return false;
    AnswerResult result = handler(manager, payload);
    answer.text = std::move(result.text);
    answer.status = result.status;
    return true;
}

bool servesPayload(const std::u16string& name) {
    return handlerTables.current().payloadHandler(name) != nullptr;
}

std::vector<std::u16string> servedMessageNames() {
    const HandlerTables& tables = handlerTables.current();
    std::set<std::u16string> names;
    const auto addServed = [&names](const auto& map) {
        for (const auto& [name, entry] : map) {
            if (entry.context == nullptr)
                names.insert(name);
        }
    };
    addServed(tables.payloadHandlerMap);
    addServed(tables.messageHandlerMap);
    return {names.begin(), names.end()};
}

}  // namespace glyphdeck
