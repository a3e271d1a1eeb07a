// The user's context: which features are on for the user and the account's default for font sync.
// The first context after start-up or sign-out also lets the panel re-decide its sync state.
#include <string_view>
#include <utility>
#include <vector>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/analytics_event.h"
#include "runtime/log.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

// Matched exactly against each entry's id; an entry with another id is passed over, and a feature
// the payload leaves out keeps its earlier value.
constexpr std::u16string_view kFontsLoadingFeature = u"hxw.fw.loading.HXWFonts";
constexpr std::u16string_view kPanelEnabledFeature = u"hxw.fw.glyphdeckEnabled";
constexpr std::u16string_view kSyncDefaultFeature = u"hxw.fonts.preference.sync.default";

}  // namespace

// The lock is held only around each write to the state, so the preference lookup and the analytics
// event run without it.
AnswerResult SerifonMessageManager::UserContextData(const std::u16string& payload) {
    logging::panel(logging::kInfo, u"Inside UserContextData");
    {
        platform::ScopedLock guard(messengerLock);
        // Set before parsing, so even a payload that fails to parse counts as a received context,
        // and a later Init chooses Waiting over Welcome.
        session.userContextReceived = true;
    }

    XmlDocument context;
    const bool parsed = context.loadXml(payload);
    int count = 0;
    // An unparsed payload gives an empty list: the loop does nothing, but the pending re-apply
    // below still runs before the failure is returned.
    const std::vector<XmlNode> entries =
        parsed ? context.selectNodes(u"//feature-response/feature-entry", &count) : std::vector<XmlNode>();
    for (const XmlNode entry : entries) {
        const std::u16string id = attributeValue(entry, u"id");
        if (id.empty())
            continue;
        const std::u16string state = attributeValue(entry, u"state");
        if (id == kFontsLoadingFeature) {
            platform::ScopedLock guard(messengerLock);
            // Only the exact text "ENABLED" turns this on; "enabled" or "true" turns it off.
            session.fontsLoadingEnabled = state == u"ENABLED";
        } else if (id == kPanelEnabledFeature) {
            // The opposite default to the feature above: only "false" masks the panel, and any
            // other text leaves it enabled.
            const bool masked = state == u"false";
            {
                platform::ScopedLock guard(messengerLock);
                session.glyphdeckEnabled = !masked;
            }
            if (masked) {
                AnalyticsEvent event;
                event.eventCode = u"QHXN_PANEL_MASKED";
                event.addParam(u"PanelName", u"GLYPHDECK");
                postAnalyticsEvent(event);
            }
        } else if (id == kSyncDefaultFeature) {
            // A choice the user made wins over the account's default.
            const bool userChose = !getPreference(panel_ids::kFontsPrefsAppId, panel_ids::kFontSyncKey, u"",
                                                  PreferenceScope::global)
                                        .empty();
            // The lookup falls back to an empty text, so a non-empty answer means a choice is
            // stored. The account's state is then ignored and the current screen state stays as it
            // is.
            if (userChose) {
                logging::panel(logging::kInfo, u"UserContextData: User Pref Already present");
                platform::ScopedLock guard(messengerLock);
                session.defaultSyncPreference = DefaultSyncPreference::NotYetKnown;
            } else if (state != panel_ids::kSyncOff) {
                logging::panel(logging::kInfo, u"UserContextData: Default Fonts Sync is enabled for user");
                platform::ScopedLock guard(messengerLock);
                session.defaultSyncPreference = DefaultSyncPreference::On;
            } else {
                logging::panel(logging::kInfo, u"UserContextData: Default Fonts Sync is disabled for user");
                platform::ScopedLock guard(messengerLock);
                // Both are set alike, so the worker's pass sees no screen switch from this write.
                // In this state the browse button turns sync on instead of opening the browse
                // page.
                view.currentState = view.previousState = GlyphdeckState::DefaultSyncOff;
                session.defaultSyncPreference = DefaultSyncPreference::Off;
            }
        }
    }

    // Test and clear in one step: of two contexts arriving at once, one re-applies the state.
    bool reapply = false;
    {
        platform::ScopedLock guard(messengerLock);
        reapply = std::exchange(session.reapplyStateOnUserContext, false);
    }
    // Runs after the loop, so the features and the sync default from this payload are already
    // stored, and after the lock is released.
    if (reapply)
        updateFontsStateBasedOnPref();
    return {u"", parsed ? panel_ids::kSuccess : panel_ids::kFailure};
}

}  // namespace glyphdeck
