#include <algorithm>
#include <optional>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/module_ids.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

bool onlyDeactivatedFamilies(const FontFamilyStore& store) {
    return std::all_of(store.begin(), store.end(), [](const auto& entry) {
        return entry.second.currStatus == FamilyStatus::Deactivated;
    });
}

struct ScreenOfState {
    GlyphdeckState state;
    const char16_t* screen;
    const char16_t* logLine;
};

constexpr ScreenOfState kScreens[] = {
    {GlyphdeckState::Waiting, u"WaitingScreen", u"UI is Updating to Waiting State"},
    {GlyphdeckState::Welcome, u"WelcomeScreen", u"UI is Updating to Welcome State"},
    {GlyphdeckState::Synced, u"SyncedScreen", u"UI is Updating to Synced State"},
    {GlyphdeckState::SyncOff, u"SyncOffScreen", u"UI is Updating to Sync Off State"},
    {GlyphdeckState::DefaultSyncOff, u"StartSyncScreen", u"UI is Updating to Default Sync Off State"},
};

}  // namespace

bool SerifonMessageManager::getGlyphdeckState() {
    logging::panel(logging::kInfo, u"Inside getGlyphdeckState");
    if (view.uiInstanceIds.empty()) {
        logging::panel(logging::kInfo, u"Default Glyphdeck State was found to be %d", view.currentState);
        return false;
    }
    logging::panel(logging::kInfo, u"View already created- Changing glyphdeck state");
    if (session.defaultSyncPreference == DefaultSyncPreference::Off) {
        view.currentState = GlyphdeckState::DefaultSyncOff;
    } else if (view.waitingForFontsInfo) {
        view.currentState = GlyphdeckState::Waiting;
    } else if (session.syncOff) {
        view.currentState = GlyphdeckState::SyncOff;
    } else if (onlyDeactivatedFamilies(fontFamilies)) {
        view.currentState = GlyphdeckState::Welcome;
    } else {
        view.currentState = GlyphdeckState::Synced;
    }
    logging::panel(logging::kInfo, u"Glyphdeck State set to %d", view.currentState);
    return true;
}

ShownState SerifonMessageManager::shownState() {
    return {view.uiInitialized, session.glyphdeckEnabled, view.currentState};
}

void SerifonMessageManager::updateUIState() {
    ShownState shown;
    {
        // Read under the lock, send without it: the worker may be changing the state right now.
        platform::ScopedLock guard(messengerLock);
        shown = shownState();
    }
    showScreen(shown);
}

void SerifonMessageManager::showScreen(const ShownState& shown) {
    if (std::optional<std::u16string> payload = switchScreenPayload(shown))
        sendToApplet(panel_ids::kUi, panel_ids::kUiVersion, panel_ids::kSwitchScreen, std::move(*payload));
}

void SerifonMessageManager::showScreenHoldingLock(const ShownState& shown) {
    if (std::optional<std::u16string> payload = switchScreenPayload(shown))
        sendToAppletHoldingLock(panel_ids::kUi, panel_ids::kUiVersion, panel_ids::kSwitchScreen,
                                std::move(*payload));
}

std::optional<std::u16string> SerifonMessageManager::switchScreenPayload(const ShownState& shown) {
    if (!shown.initialized)
        return std::nullopt;
    const char16_t* screen = nullptr;
    if (!shown.enabled) {
        logging::panel(logging::kInfo,
                       u"Glyphdeck is disabled for this user. So disabled screen is being shown up");
        screen = u"DisabledScreen";
    }
    for (const ScreenOfState& entry : kScreens) {
        if (screen == nullptr && entry.state == shown.state) {
            logging::panel(logging::kInfo, entry.logLine);
            screen = entry.screen;
        }
    }
    if (screen == nullptr)
        return std::nullopt;
    logging::panel(logging::kInfo, u"Sending SWITCHSCREEN message to UI");
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<data></data>");
    appendTextElement(root, "screen", screen);
    return document.toXmlString();
}

bool SerifonMessageManager::isPanelUIHidden() {
    logging::panel(logging::kInfo, u"Inside isPanelUIHidden");
    const bool ownHidden = sendToApplet(ids::kContainer, getAppletVersion(), panel_ids::kIsPanelHidden,
                                        getAppletId()) == u"true";
    const bool siblingHidden = sendToApplet(ids::kContainer, getAppletVersion(), panel_ids::kIsPanelHidden,
                                            panel_ids::kCrateleaf) == u"true";
    platform::ScopedLock guard(messengerLock);
    return ownHidden || siblingHidden || !session.fontsLoadingEnabled;
}

}  // namespace glyphdeck
