// Turning font sync on and off. The font agent decides: the panel asks it, and only the agent's
// answer changes syncOff, the stored fontSync preference and the screen. An answer carrying another
// process's request id is relayed to that process first, then handled like the panel's own request
// of the same direction.
#include "panel/agent_request.h"
#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

void writeSyncPreference(SerifonMessageManager& manager, const char16_t* value)
    GD_EXCLUDES(manager.messengerLock) {
    manager.setPreference(panel_ids::kFontsPrefsAppId, panel_ids::kFontSyncKey, value,
                          PreferenceScope::global);
}

}  // namespace

// Shows the state the panel now computes. Recording it as shown keeps the worker from switching to
// it a second time.
void SerifonMessageManager::showState() {
    bool evaluated = false;
    {
        const logging::DeferredLines linesOfTheDecision;
        platform::ScopedLock guard(messengerLock);
        evaluated = getGlyphdeckState();
        if (evaluated)
            view.previousState = view.currentState;
    }
    if (evaluated)
        updateUIState();
}

// Sync is on at the agent: its fonts are asked for again.
void SerifonMessageManager::applySyncOn() {
    {
        platform::ScopedLock guard(messengerLock);
        session.syncOff = false;
        session.defaultSyncPreference = DefaultSyncPreference::NotYetKnown;
    }
    sendFontsInfoRequest();
    writeSyncPreference(*this, panel_ids::kSyncOn);
}

// Sync is off at the agent. Without a view there is nothing to compute the state from, so the
// off state is set directly.
void SerifonMessageManager::applySyncOff(FontListWait wait) {
    {
        platform::ScopedLock guard(messengerLock);
        session.syncOff = true;
        // In the same step as syncOff, so that no worker pass sees the wait ended with sync still on.
        if (wait == FontListWait::end)
            view.waitingForFontsInfo = false;
        if (view.uiInstanceIds.empty()) {
            const GlyphdeckState offState = session.defaultSyncPreference == DefaultSyncPreference::Off
                                                ? GlyphdeckState::DefaultSyncOff
                                                : GlyphdeckState::SyncOff;
            view.currentState = view.previousState = offState;
        }
    }
    writeSyncPreference(*this, panel_ids::kSyncOff);
    // The default is dropped only after the state is shown: while it is off, the start-sync screen is
    // the one to show.
    showState();
    platform::ScopedLock guard(messengerLock);
    session.defaultSyncPreference = DefaultSyncPreference::NotYetKnown;
}

void SerifonMessageManager::SyncOn() {
    logging::panel(logging::kInfo, u"SyncOn Called");
    logging::panel(logging::kInfo, u"Showing Waiting State");
    bool viewRegistered = false;
    {
        platform::ScopedLock guard(messengerLock);
        viewRegistered = enterWaitingForSyncOn();
    }
    if (viewRegistered)
        updateUIState();
    sendUpdatePreferencesRequest(panel_ids::kSyncOn, syncOnRequestId);
}

bool SerifonMessageManager::enterWaitingForSyncOn() {
    view.waitingForFontsInfo = true;
    view.currentState = view.previousState = GlyphdeckState::Waiting;
    return !view.uiInstanceIds.empty();
}

void SerifonMessageManager::SyncOff() {
    logging::panel(logging::kInfo, u"SyncOff Called");
    sendUpdatePreferencesRequest(panel_ids::kSyncOff, syncOffRequestId);
}

void SerifonMessageManager::sendUpdatePreferencesRequest(const std::u16string& syncStatus,
                                                         const std::u16string& requestId) {
    logging::panel(logging::kInfo, u"Send Update Preferences to Vexlite: %s", syncStatus);
    {
        platform::ScopedLock guard(messengerLock);
        session.prefsUpdateInFlight = true;
    }
    wiring->cmdCtrClient.postToTandrel(
        messengerLock, panel_ids::kUpdatePreferencesRequest,
        buildAgentRequestXml(
            {.type = u"UpdatePreferencesRequest", .requestId = requestId, .syncStatus = syncStatus}));
}

AnswerResult SerifonMessageManager::UpdatePreferencesResponse(const std::u16string& payload) {
    handleUpdatePreferencesResponse(payload);
    return {u"", panel_ids::kSuccess};
}

void SerifonMessageManager::handleUpdatePreferencesResponse(const std::u16string& payload) {
    logging::panel(logging::kInfo, u"Handling UpdatePreferencesResponse from Vexlite");
    // A hidden panel leaves the exchange open: the in-flight mark and any parked request stay.
    if (isPanelUIHidden()) {
        logging::panel(logging::kInfo, u"Panel UI is hidden not updating db and UI");
        return;
    }

    // What a broken answer's parser kept before the error is not an answer: it has no status or id.
    XmlDocument answer;
    std::u16string status;
    std::u16string requestId;
    if (answer.loadXml(payload)) {
        answer.getNodeText(u"//response/status", status);
        answer.getNodeText(u"//response/requestId", requestId);
    }

    // The in-flight mark and the parked request change in one step, the one in which a set request
    // of another process tests the mark and parks itself.
    const bool offlineMode = requestId == offlineModeRequestId;
    std::map<std::u16string, PendingSyncStatusRequest>::node_type parked;
    {
        platform::ScopedLock guard(messengerLock);
        session.prefsUpdateInFlight = false;
        if (!offlineMode)
            parked = session.pendingSyncStatusRequests.extract(requestId);
    }
    if (offlineMode) {
        logging::panel(logging::kInfo, u"Ignoring UpdatePreferencesResponse from Vexlite for OfflineMode");
        return;
    }
    const bool success = status == u"success";

    if (parked) {
        logging::panel(
            logging::kInfo,
            u"Handling UpdatePreferencesResponse from Vexlite - For Requests made by external process");
        requestId = parked.mapped().syncValue == panel_ids::kSyncOn ? syncOnRequestId : syncOffRequestId;
        sendSetKernwellFontsSyncStatusResponse(success ? SetReply::success : SetReply::failure, parked.key(),
                                               parked.mapped().requestMessage);
    }

    if (!success) {
        logging::panel(logging::kInfo, u"Vexlite sent failure response");
        // The user context may be changing the default on another host thread.
        bool defaultOff = false;
        {
            platform::ScopedLock guard(messengerLock);
            defaultOff = session.defaultSyncPreference == DefaultSyncPreference::Off;
        }
        if (defaultOff) {
            logging::panel(logging::kWarning,
                           u"Deafult Fonts Sync is off for user...should ignore failures from vexlite");
            {
                platform::ScopedLock guard(messengerLock);
                if (view.uiInstanceIds.empty())
                    view.currentState = view.previousState = GlyphdeckState::DefaultSyncOff;
            }
            showState();
        } else if (requestId == syncOffRequestId) {
            logging::panel(logging::kInfo, u"Changing sync status to On as vexlite sent failure in SYNCOFF");
            applySyncOn();
        } else if (requestId == syncOnRequestId) {
            logging::panel(logging::kInfo, u"Changing sync status to Off as vexlite sent failure in SYNCON");
            // The agent sends no font list after a refused turn-on: waiting for one would keep the
            // Waiting screen up for good.
            applySyncOff(FontListWait::end);
        }
        return;
    }
    logging::panel(logging::kInfo, u"Vexlite sent success response");
    if (requestId == syncOnRequestId) {
        logging::panel(logging::kInfo, u"Changing sync status to On");
        applySyncOn();
    } else if (requestId == syncOffRequestId) {
        logging::panel(logging::kInfo, u"Changing sync status to Off");
        applySyncOff(FontListWait::keep);
    }
}

}  // namespace glyphdeck
