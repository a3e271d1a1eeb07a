// The panel's tab in the host's preferences: its icon and name, the values of its controls, and the
// user's changes to them (the sync switch and the two notification preferences).
#include <memory>
#include <utility>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/analytics_event.h"
#include "runtime/localization_requests.h"
#include "runtime/log.h"
#include "runtime/module_ids.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

const char16_t* preferenceBit(bool on) {
    return on ? u"1" : u"0";
}

}  // namespace

// The sync control is shown usable while the service runs, the panel is enabled for the user and
// no package workflow holds the panel.
bool SerifonMessageManager::syncSwitchUsable() {
    platform::ScopedLock guard(messengerLock);
    return service.tandrelRunning && session.glyphdeckEnabled && !deployment.freezePanel;
}

AnswerResult SerifonMessageManager::GetPreferencesMetadata(const std::u16string&) {
    if (isPanelUIHidden())
        return {u"", u""};
    std::u16string tabName = localizeData(*this, u"$$$/QHXN/FontsPrefs/TabName=Fonts");
    {
        // Copied and replaced in one step, so that texts another thread publishes meanwhile are kept.
        platform::ScopedLock guard(messengerLock);
        auto updated = std::make_shared<PanelTexts>(*texts);
        updated->tabNameText = tabName;
        texts = std::move(updated);
    }
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<PanelPreferencesMetadata></PanelPreferencesMetadata>");
    appendTextElement(root, "icon", u"Fonts");
    appendTextElement(root, "tabName", tabName);
    return {document.toXmlString(), nullptr};
}

AnswerResult SerifonMessageManager::ShowingPreferences(const std::u16string&) {
    PrefsData prefs;
    GetPrefsData(prefs);
    const bool usable = syncSwitchUsable();

    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<data></data>");
    appendTextElement(root, "userPreferenceIsFontSyncOn", prefs.fontSyncOn ? u"true" : u"false");
    appendTextElement(root, "syncOnOffControlState", usable ? u"undisabled" : u"disabled");
    appendTextElement(root, "notificationPref1Value",
                      prefs.showTrayNotifications ? u"checked" : u"unchecked");
    sendToApplet(panel_ids::kUi, panel_ids::kUiVersion, panel_ids::kShowingPreferences,
                 document.toXmlString());
    return {u"", panel_ids::kSuccess};
}

AnswerResult SerifonMessageManager::HandlePrefMessagesFromUI(const std::u16string& payload) {
    logging::write(logging::kWarning, logging::kUiTag, u"", u"HandlePrefMessagesFromUI....%s", payload);
    XmlDocument message;
    if (!message.loadXml(payload))
        return {u"", panel_ids::kFailure};
    std::u16string action;
    std::u16string value;
    if (!message.getNodeText(u"//UserAction", action) || !message.getNodeText(u"//Value", value))
        return {u"", panel_ids::kFailure};
    const bool on = value == u"true";

    if (action == u"SyncOn") {
        if (on) {
            SyncOn();
        } else {
            SyncOff();
        }
    } else if (action == u"fontShowOsNotification") {
        setPreference(panel_ids::kNotificationsPrefsAppId, panel_ids::kShowTrayNotificationsKey,
                      preferenceBit(on), PreferenceScope::app);
        // The ingest event's pairs are written as they stand: no prefix, no default dimensions.
        const AnalyticsEvent::Pairs params = {
            {u"event.workflow", u"Settings"},
            {u"event.subcategory", u"Preferences:Halcyra"},
            {u"event.type", u"click"},
            {u"event.subtype", u"show-os-notifications"},
            {u"event.value", on ? u"checked" : u"unchecked"},
            {u"ui.view_type", u"Fonts"},
        };
        sendToAnalyticsCoreExt(ids::kIngestSendEvent, buildEventParamsXml(params));
    } else if (action == u"fontShowHomeFeed") {
        setPreference(panel_ids::kNotificationsPrefsAppId, panel_ids::kShowTimelineNotificationsKey,
                      preferenceBit(on), PreferenceScope::app);
    }
    return {u"", panel_ids::kSuccess};
}

}  // namespace glyphdeck
