// The panel keeps no settings of its own: every read and write is one request to the host's
// preferences module, answered synchronously.
#include <initializer_list>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/module_ids.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

// What a request answers when its document cannot even be started (out of memory).
constexpr const char16_t* kRequestNotBuilt = u"Failed";

struct PrefsField {
    const char* name;
    std::u16string_view text;
};

// A "<z4prefs>" document with one child per field, in order; false when the template did not load.
bool buildPrefsPayload(std::initializer_list<PrefsField> fields, PreferenceScope scope,
                       std::u16string& payload) {
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<z4prefs/>");
    if (!root)
        return false;
    for (const PrefsField& field : fields)
        appendTextElement(root, field.name, field.text);
    if (scope == PreferenceScope::global)
        appendTextElement(root, "global", u"true");
    payload = document.toXmlString();
    return true;
}

}  // namespace

std::u16string SerifonMessageManager::setPreference(const std::u16string& appId, const std::u16string& key,
                                                    const std::u16string& value, PreferenceScope scope) {
    std::u16string payload;
    if (!buildPrefsPayload(
            {{"appID", appId}, {"key", key}, {"value", value}, {"encrypted", u"false"}, {"persist", u"true"}},
            scope, payload))
        return kRequestNotBuilt;
    return sendToApplet(ids::kPrefs, ids::kVersion1, panel_ids::kSetValue, payload);
}

std::u16string SerifonMessageManager::getPreference(const std::u16string& appId, const std::u16string& key,
                                                    const std::u16string& defaultValue,
                                                    PreferenceScope scope) {
    std::u16string payload;
    if (!buildPrefsPayload(
            {{"appID", appId}, {"key", key}, {"default", defaultValue}, {"encrypted", u"false"}}, scope,
            payload))
        return kRequestNotBuilt;
    return sendToApplet(ids::kPrefs, ids::kVersion1, panel_ids::kGetValue, payload);
}

void SerifonMessageManager::GetPrefsData(PrefsData& prefs) {
    logging::panel(logging::kDetail, u"Inside GetPrefsData");
    std::u16string syncText =
        getPreference(panel_ids::kFontsPrefsAppId, panel_ids::kFontSyncKey, u"", PreferenceScope::global);
    if (syncText.empty()) {
        // The user never chose: sync is on until they turn it off.
        logging::panel(logging::kInfo, u"GetPrefsData: Setting sync on as no user pref found");
        syncText = panel_ids::kSyncOn;
    }
    const std::u16string trayText =
        getPreference(panel_ids::kNotificationsPrefsAppId, panel_ids::kShowTrayNotificationsKey, u"1",
                      PreferenceScope::app);
    prefs = PrefsData{};
    prefs.fontSyncOn = syncText == panel_ids::kSyncOn;
    prefs.showTrayNotifications = trayText == u"1";
}

}  // namespace glyphdeck
