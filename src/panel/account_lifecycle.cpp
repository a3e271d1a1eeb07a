// Sign-in and sign-out of the user's account, and the start and stop of the synchronisation service.
#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

// What the offline mode decides from, read in one step: whether the service runs, and the account's
// default for sync.
struct OfflineModeInputs {
    bool tandrelRunning = false;
    DefaultSyncPreference defaultSyncPreference = DefaultSyncPreference::NotYetKnown;
};

}  // namespace

AnswerResult SerifonMessageManager::SignInComplete(std::u16string_view payload) {
    logging::panel(logging::kInfo, u"Inside SignInComplete");
    bool showWelcome = false;
    {
        platform::ScopedLock guard(messengerLock);
        session.signedIn = true;
        // Until the user context tells what the account allows, the panel can only greet.
        if (!session.userContextReceived) {
            view.currentState = GlyphdeckState::Welcome;
            view.waitingForFontsInfo = false;
            showWelcome = true;
        }
    }
    if (showWelcome)
        updateUIState();
    updateFontsStateBasedOnPref();

    XmlDocument document(LoadedText::secret);
    if (document.loadXml(payload)) {
        // The credentials themselves never reach a log line.
        logging::panel(logging::kInfo, u"Setting Proxy Credentials");
        takeProxyCredentials(document, u"//SignInData/proxy-preferences");
    }
    return {u"", panel_ids::kSuccess};
}

AnswerResult SerifonMessageManager::tandrelLaunched(const std::u16string&) {
    logging::panel(logging::kInfo, u"Inside tandrelLaunched");
    {
        platform::ScopedLock guard(messengerLock);
        service.tandrelRunning = true;
    }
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
    OfflineModeInputs inputs;
    {
        platform::ScopedLock guard(messengerLock);
        inputs = {service.tandrelRunning, session.defaultSyncPreference};
    }
    if (!inputs.tandrelRunning) {
        logging::panel(logging::kInfo, u"TandrelNotLaunched - Returning from handleOfflineMode");
        return;
    }
    const char16_t* status = panel_ids::kSyncOff;
    switch (chooseSyncFrom(inputs.defaultSyncPreference)) {
        case SyncChoice::DefaultOff:
            logging::panel(logging::kInfo,
                           u"handleOfflineMode - Fonts sync is disabled for user..setting disabled state");
            break;
        case SyncChoice::DefaultOn:
            logging::panel(logging::kInfo,
                           u"handleOfflineMode - Fonts sync is enabled for user..setting enabled state");
            status = panel_ids::kSyncOn;
            break;
        case SyncChoice::PreferenceOn:
            logging::panel(logging::kInfo,
                           u"handleOfflineMode - Sync On was found to be true..setting syncOn state");
            status = panel_ids::kSyncOn;
            break;
        case SyncChoice::PreferenceOff:
            logging::panel(logging::kInfo,
                           u"handleOfflineMode - Sync Off was found to be true..setting syncOff state");
            break;
    }
    sendUpdatePreferencesRequest(status, offlineModeRequestId);
}

AnswerResult SerifonMessageManager::tandrelTerminated(const std::u16string&) {
    logging::panel(logging::kInfo, u"Inside tandrelTerminated");
    platform::ScopedLock guard(messengerLock);
    service.tandrelRunning = false;
    return {u"", panel_ids::kSuccess};
}

AnswerResult SerifonMessageManager::SigningOut(const AppletMessage&) {
    logging::panel(logging::kInfo, u"Inside SigningOut");
    {
        platform::ScopedLock guard(messengerLock);
        session.signedIn = false;
    }
    logging::panel(logging::kInfo, u"Sending SigningOut message to UI");
    XmlDocument document;
    document.loadXml(u"<data></data>");
    sendToApplet(panel_ids::kUi, panel_ids::kUiVersion, panel_ids::kSignOut, document.toXmlString());

    {
        // One step for the worker: it sees either the signed-in panel or the fresh one, never a mix.
        platform::ScopedLock guard(messengerLock);
        fontFamilies.clear();
        session = {};
        view = {};
        // The credentials are the signed-in user's.
        webLinks.proxyUser.clear();
        webLinks.proxyPassword.clear();
        deployment.freezePanel = false;
        updatesAllowed.store(true);
    }
    logging::panel(logging::kInfo, u"Font Structures Erased");
    // The link is forgotten as a successful open forgets it.
    resetLastURLClickedState();
    return {u"", panel_ids::kSuccess};
}

}  // namespace glyphdeck
