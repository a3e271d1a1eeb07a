#include "runtime/applet_message_manager.h"
#include "runtime/module_ids.h"

namespace glyphdeck {

std::u16string AppletMessageManager::sendToAnalyticsCoreExt(const std::u16string& name,
                                                            const std::u16string& payload) {
    return sendToApplet(ids::kAnalytics, ids::kVersion1, name, payload);
}

std::u16string AppletMessageManager::postAnalyticsEvent(const AnalyticsEvent& event) {
    std::u16string umr;
    event.toUmrXml(umr);
    sendToAnalyticsCoreExt(ids::kUmrSendEvent, umr);
    std::u16string ingest;
    event.toIngestXml(ingest);
    return sendToAnalyticsCoreExt(ids::kIngestSendEvent, ingest);
}

void AppletMessageManager::sendAnalyticsEvent(const std::u16string& eventCode, const TextMap& parameters) {
    AnalyticsEvent event;
    event.eventCode = eventCode;
    for (const auto& [name, value] : parameters)
        event.addParam(name.c_str(), value.c_str());
    std::u16string umr;
    event.toUmrXml(umr);
    sendToAppletFlagged(ids::kAnalytics, ids::kVersion1, ids::kUmrSendEvent, umr);
    std::u16string ingest;
    event.toIngestXml(ingest);
    sendToAppletFlagged(ids::kAnalytics, ids::kVersion1, ids::kIngestSendEvent, ingest);
}

}  // namespace glyphdeck
