/*
 * Sends an analytics event as two messages to the same applet, first the umr form and then the
 * ingest form. One path takes a finished event, the other builds it from a code and a map and
 * sends it flagged.
 */
#include "runtime/applet_message_manager.h"
#include "runtime/module_ids.h"

namespace glyphdeck {

std::u16string AppletMessageManager::sendToAnalyticsCoreExt(const std::u16string& name,
                                                            const std::u16string& payload) {
    return sendToApplet(ids::kAnalytics, ids::kVersion1, name, payload);
}

std::u16string AppletMessageManager::postAnalyticsEvent(const AnalyticsEvent& event) {
    sendToAnalyticsCoreExt(ids::kUmrSendEvent, event.toUmrXml());
    return sendToAnalyticsCoreExt(ids::kIngestSendEvent, event.toIngestXml());
}

void AppletMessageManager::sendAnalyticsEvent(const std::u16string& eventCode, const TextMap& parameters) {
    AnalyticsEvent event;
    event.eventCode = eventCode;
    for (const auto& [name, value] : parameters)
        event.addParam(name.c_str(), value.c_str());
    // The event has no dimensions here, so its ingest form carries the default ones.
    sendToAppletFlagged(ids::kAnalytics, ids::kVersion1, ids::kUmrSendEvent, event.toUmrXml());
    sendToAppletFlagged(ids::kAnalytics, ids::kVersion1, ids::kIngestSendEvent, event.toIngestXml());
}

}  // namespace glyphdeck
