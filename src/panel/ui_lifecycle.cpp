// The UI module's start, reload and end, and the host's visibility reports.
#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/xml_document.h"

namespace glyphdeck {

// The font list is asked for while sync is on and the list is either awaited or never came.
bool SerifonMessageManager::fontListWanted() {
    // Both parts of the state are read under one hold of the lock, so the answer fits a single
    // moment. With sync on, a list already received and a state other than Waiting, it is false
    // and the callers send no further request.
    platform::ScopedLock guard(messengerLock);
    return !session.syncOff && (view.currentState == GlyphdeckState::Waiting || !session.fontsInfoReceived);
}

// A payload that does not parse returns before any state has changed. The lock is taken only for
// short stretches that write or copy state, and is released before INIT is sent.
AnswerResult SerifonMessageManager::Init(const AppletMessage& message) {
    logging::panel(logging::kInfo, u"Init message received for Panel");
    XmlDocument document;
    if (!document.loadXml(message.payload))
        return {u"", panel_ids::kErrorStatus};

    {
        platform::ScopedLock guard(messengerLock);
        if (!session.userContextReceived) {
            // Current and previous are set alike because the worker's pass switches the screen
            // only when they differ; this reset alone therefore asks for no switch.
            view.currentState = view.previousState = GlyphdeckState::Welcome;
            view.waitingForFontsInfo = false;
        } else if (view.currentState != GlyphdeckState::SyncOff) {
            // SyncOff skips this branch, so a panel whose sync is off keeps that state when the UI
            // starts again.
            view.currentState = view.previousState = GlyphdeckState::Waiting;
            view.waitingForFontsInfo = true;
        }
        // Ids of earlier views go here, before this view's own id is inserted further down;
        // clearing later would drop the new one.
        view.uiInstanceIds.clear();
        forgetUiModuleView();
    }

    initLocalization();
    initErrDlgLocalization();
    std::u16string initData;
    buildUIInitData(initData);
    logging::panel(logging::kInfo, u"sending INIT message to UI");
    sendToApplet(panel_ids::kUi, panel_ids::kUiVersion, panel_ids::kInit, initData);
    {
        platform::ScopedLock guard(messengerLock);
        view.uiInitialized = true;
    }
    refreshDeploymentScreen();

    std::u16string reloadData;
    // Only the exact text "true" counts. The reset then also replaces a SyncOff kept above, and
    // clears fontsInfoReceived before fontListWanted is asked below.
    if (document.getNodeText(u"//reloadData", reloadData) && reloadData == u"true") {
        logging::panel(logging::kInfo, u"Handling resetFlagsOnReload");
        resetFlagsOnReload();
    }

    // Without the element the view still counts as registered, under the empty id.
    std::u16string instanceId;
    document.getNodeText(u"//uiInstanceID", instanceId);
    {
        platform::ScopedLock guard(messengerLock);
        view.uiInstanceIds.insert(instanceId);
    }

    updateUIState();
    if (fontListWanted())
        sendFontsInfoRequest();
    bool contextReceived = false;
    {
        platform::ScopedLock guard(messengerLock);
        contextReceived = session.userContextReceived;
    }
    if (contextReceived)
        updateFontsStateBasedOnAPS();
    return {u"", panel_ids::kSuccess};
}

void SerifonMessageManager::resetFlagsOnReload() {
    {
        platform::ScopedLock guard(messengerLock);
        session.fontsInfoReceived = false;
        view.currentState = view.previousState =
            session.userContextReceived ? GlyphdeckState::Waiting : GlyphdeckState::Welcome;
        view.waitingForFontsInfo = session.userContextReceived;
        // The worker skips its pass while this is false.
        updatesAllowed.store(true);
        view.panelVisible = false;
    }
    updateFontsStateBasedOnPref();
}

// The payload is the bare instance id, not XML. An id that is not registered erases nothing, yet
// the view's flags are reset all the same.
AnswerResult SerifonMessageManager::OnUIQuit(const AppletMessage& message) {
    platform::ScopedLock guard(messengerLock);
    view.uiInstanceIds.erase(message.payload);
    forgetUiModuleView();
    return {u"", panel_ids::kZero};
}

// Both callers already hold messengerLock. The parse code set here differs from NothingParsed, so
// the worker may draw the family view again.
void SerifonMessageManager::forgetUiModuleView() {
    updatesAllowed.store(true);
    view.lastParseCode = ParseCode::NoParseSinceReset;
    view.panelVisible = false;
    session.prefsUpdateInFlight = false;
}

AnswerResult SerifonMessageManager::ShowView(const std::u16string& payload) {
    XmlDocument document;
    if (!document.loadXml(payload))
        return {u"", panel_ids::kErrorStatus};
    std::u16string visible;
    // Without the element the message is answered as a success, but nothing is forwarded.
    if (!document.getNodeText(u"//isvisible", visible))
        return {u"", panel_ids::kSuccess};

    if (visible == u"1") {
        logging::panel(logging::kInfo, u"ShowView called with focus on glyphdeck");
        {
            platform::ScopedLock guard(messengerLock);
            view.panelVisible = true;
        }
        if (fontListWanted())
            sendFontsInfoRequest();
        updateUIState();
    } else if (visible == u"0") {
        // Hiding only clears the flag. A value other than "1" or "0" changes no state and is still
        // forwarded below.
        platform::ScopedLock guard(messengerLock);
        view.panelVisible = false;
    }
    sendToRelativeApplet(panel_ids::kShowView, payload, {.flag0 = true});
    return {u"", panel_ids::kSuccess};
}

}  // namespace glyphdeck
