// Applying the sync preference: once the panel can act, the account's default decides whether font
// sync is on, else the user's stored choice; and while the choice is on, sync follows whether the
// panel is shown.
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"

namespace glyphdeck {

SerifonMessageManager::SyncChoice SerifonMessageManager::chooseSync() {
    DefaultSyncPreference defaultSync = DefaultSyncPreference::NotYetKnown;
    {
        platform::ScopedLock guard(messengerLock);
        defaultSync = session.defaultSyncPreference;
    }
    return chooseSyncFrom(defaultSync);
}

SerifonMessageManager::SyncChoice SerifonMessageManager::chooseSyncFrom(DefaultSyncPreference defaultSync) {
    if (defaultSync == DefaultSyncPreference::Off)
        return SyncChoice::DefaultOff;
    if (defaultSync == DefaultSyncPreference::On)
        return SyncChoice::DefaultOn;
    PrefsData prefs;
    GetPrefsData(prefs);
    return prefs.fontSyncOn ? SyncChoice::PreferenceOn : SyncChoice::PreferenceOff;
}

void SerifonMessageManager::updateFontsStateBasedOnPref() {
    logging::panel(logging::kInfo, u"Handling updateFontsStateBasedOnPref");
    bool ready = false;
    {
        platform::ScopedLock guard(messengerLock);
        ready = service.tandrelRunning && session.signedIn && session.userContextReceived;
    }
    if (!ready || isPanelUIHidden()) {
        logging::panel(logging::kInfo, u"Returning from updateFontsStateBasedOnPref");
        return;
    }
    logging::panel(logging::kInfo, u"Enable Preferences");
    GlyphdeckState offState = GlyphdeckState::SyncOff;
    switch (chooseSync()) {
        case SyncChoice::DefaultOff:
            logging::panel(logging::kInfo, u"Default Fonts Sync is disabled for user");
            offState = GlyphdeckState::DefaultSyncOff;
            break;
        case SyncChoice::DefaultOn:
            logging::panel(logging::kInfo, u"Default Fonts Sync is enabled for user");
            SyncOn();
            return;
        case SyncChoice::PreferenceOn:
            logging::panel(logging::kInfo, u"Sync found to be on...switching to SyncOn");
            SyncOn();
            return;
        case SyncChoice::PreferenceOff:
            logging::panel(logging::kInfo, u"Sync Off was found to be true..setting syncoff state");
            break;
    }

    {
        platform::ScopedLock guard(messengerLock);
        view.currentState = view.previousState = offState;
        view.waitingForFontsInfo = false;
    }
    // The request and the screen switch go out without the lock: a host thread never holds it while
    // it calls the host, which may route a message back to the panel on another thread.
    SyncOff();
    bool viewRegistered = false;
    {
        platform::ScopedLock guard(messengerLock);
        viewRegistered = !view.uiInstanceIds.empty();
    }
    if (viewRegistered)
        updateUIState();
}

void SerifonMessageManager::updateFontsStateBasedOnAPS() {
    logging::panel(logging::kInfo, u"updateFontsStateBasedOnAPS");
    PrefsData prefs;
    GetPrefsData(prefs);
    if (!prefs.fontSyncOn)
        return;
    const bool hidden = isPanelUIHidden();
    {
        platform::ScopedLock guard(messengerLock);
        if (hidden == view.lastHiddenState)
            return;
    }
    logging::panel(logging::kInfo, u"updateFontsStateBasedOnAPS: Visibility of glyphdeck changed");
    const bool hiddenNow = isPanelUIHidden();
    {
        platform::ScopedLock guard(messengerLock);
        view.lastHiddenState = hiddenNow;
    }
    if (isPanelUIHidden()) {
        SyncOff();
    } else {
        SyncOn();
    }
}

}  // namespace glyphdeck
