// Sign-in and sign-out of the user's account, and the start and stop of the synchronisation service.
#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/xml_document.h"

namespace glyphdeck {

AnswerResult SerifonMessageManager::SignInComplete(const std::u16string& payload) {
    logging::panel(logging::kInfo, u"Inside SignInComplete");
    bool showWelcome = false;
    {
        platform::ScopedLock guard(messengerLock);
        signedIn = true;
        // Until the user context tells what the account allows, the panel can only greet.
        if (!userContextReceived) {
            currentState = Welcome;
            waitingForFontsInfo = false;
            showWelcome = true;
        }
    }
    if (showWelcome)
        updateUIState();
    updateFontsStateBasedOnPref();

    XmlDocument document;
    if (document.loadXml(payload)) {
        // The credentials themselves never reach a log line.
        logging::panel(logging::kInfo, u"Setting Proxy Credentials");
        document.getNodeText(u"//SignInData/proxy-preferences/proxy-user", proxyUser);
        document.getNodeText(u"//SignInData/proxy-preferences/proxy-password", proxyPassword);
    }
    return {u"", panel_ids::kSuccess};
}

AnswerResult SerifonMessageManager::tandrelLaunched(const std::u16string&) {
    logging::panel(logging::kInfo, u"Inside tandrelLaunched");
    tandrelRunning = true;
    handleOfflineMode();
    updateFontsStateBasedOnPref();
    return {u"", panel_ids::kSuccess};
}

void SerifonMessageManager::handleOfflineMode() {
    logging::panel(logging::kInfo, u"Inside handleOfflineMode");
    if (isPanelUIHidden()) {
        logging::panel(logging::kInfo, u"Panel UI is hidden not handle offline mode");
        return;
    }
    // The hidden-state questions above give the service time to stop again.
    if (!tandrelRunning) {
        logging::panel(logging::kInfo, u"TandrelNotLaunched - Returning from handleOfflineMode");
        return;
    }
    int32_t defaultSync = kNoDefaultSyncPending;
    {
        platform::ScopedLock guard(messengerLock);
        defaultSync = defaultSyncPreference;
    }
    const char16_t* status = panel_ids::kSyncOff;
    if (defaultSync == kDefaultSyncOff) {
        logging::panel(logging::kInfo,
                       u"handleOfflineMode - Fonts sync is disabled for user..setting disabled state");
    } else if (defaultSync == kDefaultSyncOn) {
        logging::panel(logging::kInfo,
                       u"handleOfflineMode - Fonts sync is enabled for user..setting enabled state");
        status = panel_ids::kSyncOn;
    } else {
        PrefsData prefs;
        GetPrefsData(prefs);
        if (prefs.fontSyncOn) {
            logging::panel(logging::kInfo,
                           u"handleOfflineMode - Sync On was found to be true..setting syncOn state");
            status = panel_ids::kSyncOn;
        } else {
            logging::panel(logging::kInfo,
                           u"handleOfflineMode - Sync Off was found to be true..setting syncOff state");
        }
    }
    sendUpdatePreferencesRequest(status, offlineModeRequestId);
}

AnswerResult SerifonMessageManager::tandrelTerminated(const std::u16string&) {
    logging::panel(logging::kInfo, u"Inside tandrelTerminated");
    tandrelRunning = false;
    return {u"", panel_ids::kSuccess};
}

AnswerResult SerifonMessageManager::SigningOut(const AppletMessage&) {
    logging::panel(logging::kInfo, u"Inside SigningOut");
    signedIn = false;
    logging::panel(logging::kInfo, u"Sending SigningOut message to UI");
    XmlDocument document;
    document.loadXml(u"<data></data>");
    std::u16string payload;
    document.toXmlString(payload);
    sendToApplet(panel_ids::kUi, panel_ids::kUiVersion, panel_ids::kSignOut, payload);

    // One step for the worker: it sees either the signed-in panel or the fresh one, never a mix.
    platform::ScopedLock guard(messengerLock);
    getFontFamilies().clear();
    logging::panel(logging::kInfo, u"Font Structures Erased");
    fontsInfoReceived = false;
    proxyUser.clear();
    proxyPassword.clear();
    lastURLClicked = LinkKind::None;
    lastFamilyUrl.clear();
    lastErrorLinkUrl.clear();
    currentState = previousState = Waiting;
    updatesAllowed.store(true);
    waitingForFontsInfo = true;
    lastParseCode = kNoParseSinceReset;
    panelVisible = false;
    syncOff = true;
    fontsLoadingEnabled = false;
    glyphdeckEnabled = true;
    uiInitialized = false;
    defaultSyncPreference = kNoDefaultSyncPending;
    fontDataChanged = false;
    prefsUpdateInFlight = false;
    freezePanel = false;
    userContextReceived = false;
    reapplyStateOnUserContext = true;
    uiInstanceIds.clear();
    pendingSyncStatusRequests.clear();
    lastHiddenState = false;
    return {u"", panel_ids::kSuccess};
}

}  // namespace glyphdeck
