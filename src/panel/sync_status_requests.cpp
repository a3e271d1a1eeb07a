// Other processes' font-sync status requests, delivered by the command centre. A get is answered at
// once from the panel's flags. A set is refused, answered at once when nothing has to change, or
// turned into an update request to the font agent and parked under the requester's id until the
// agent's answer relays the outcome (sync_switch.cpp).
#include <string_view>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

constexpr std::u16string_view kRequestOn = u"on";
constexpr std::u16string_view kRequestOff = u"off";

// Parses a status request and reads its id; false, with the reason logged in the request's own words,
// when the payload does not parse or names no id.
struct RequestLines {
    const char16_t* notParsed;
    const char16_t* noId;
};

bool readStatusRequest(const std::u16string& payload, const RequestLines& lines, XmlDocument& request,
                       std::u16string& requestId) {
    if (!request.loadXml(payload)) {
        logging::panel(logging::kInfo, lines.notParsed);
        return false;
    }
    request.getNodeText(u"//request/request-id", requestId);
    if (requestId.empty()) {
        logging::panel(logging::kInfo, lines.noId);
        return false;
    }
    return true;
}

}  // namespace

// The gate's tests that need no host request, in the gate's order.
bool SerifonMessageManager::refusedWithoutAsking() {
    return !service.tandrelRunning || !session.signedIn || session.prefsUpdateInFlight ||
           !session.glyphdeckEnabled;
}

bool SerifonMessageManager::refusedBeforeAskingTheContainer() {
    platform::ScopedLock guard(messengerLock);
    return refusedWithoutAsking();
}

// The gate's test and the claim of the in-flight mark in one step, so that of two requests
// delivered at once only one reaches the agent: the other finds the mark set. The state may have
// changed while the container was asked whether the panel is hidden, hence the second test.
SerifonMessageManager::SetDecision SerifonMessageManager::claimSetRequest(const std::u16string& requestId,
                                                                          const AppletMessage& request,
                                                                          bool turnOn) {
    platform::ScopedLock guard(messengerLock);
    if (refusedWithoutAsking())
        return {.outcome = SetOutcome::refused};
    const bool syncOnNow = !session.syncOff;
    if (syncOnNow == turnOn)
        return {.outcome = SetOutcome::alreadySo};
    addPendingSyncStatusRequest(requestId, request, turnOn ? panel_ids::kSyncOn : panel_ids::kSyncOff);
    session.prefsUpdateInFlight = true;
    if (!turnOn)
        return {.outcome = SetOutcome::turnOff};
    return {.outcome = SetOutcome::turnOn, .viewRegistered = enterWaitingForSyncOn()};
}

AnswerResult SerifonMessageManager::getKernwellFontsSyncStatusRequest(const AppletMessage& message) {
    logging::panel(logging::kInfo, u"Handling getKernwellFontsSyncStatusRequest from external process");
    XmlDocument request;
    std::u16string requestId;
    if (!readStatusRequest(message.payload, {u"XML failed to load", u"Request-Id Field Empty, Returning"},
                           request, requestId))
        return {u"", panel_ids::kFailure};
    sendGetKernwellFontsSyncStatusResponse(requestId, message);
    return {u"", panel_ids::kSuccess};
}

AnswerResult SerifonMessageManager::setKernwellFontsSyncStatusRequest(const AppletMessage& message) {
    logging::panel(logging::kInfo, u"Handling setKernwellFontsSyncStatusRequest from external process");
    XmlDocument request;
    std::u16string requestId;
    if (!readStatusRequest(message.payload, {u"XML Parsing Failed", u"Request-Id is empty, Returning"},
                           request, requestId))
        return {u"", panel_ids::kFailure};
    std::u16string sync;
    request.getNodeText(u"//request/sync", sync);
    if (sync.empty()) {
        logging::panel(logging::kInfo, u"Sync Field is empty, Returning");
        return {u"", panel_ids::kFailure};
    }
    if (sync != kRequestOn && sync != kRequestOff) {
        logging::panel(logging::kInfo, u"Undefined Sync Value");
        return {u"", panel_ids::kFailure};
    }

    // The container is asked last, and only when nothing else refuses.
    const bool turnOn = sync == kRequestOn;
    const SetDecision decision = refusedBeforeAskingTheContainer() || isPanelUIHidden()
                                     ? SetDecision{.outcome = SetOutcome::refused}
                                     : claimSetRequest(requestId, message, turnOn);
    switch (decision.outcome) {
        case SetOutcome::refused:
            sendSetKernwellFontsSyncStatusResponse(SetReply::failure, requestId, message);
            break;
        case SetOutcome::alreadySo:
            sendSetKernwellFontsSyncStatusResponse(SetReply::success, requestId, message);
            break;
        case SetOutcome::turnOn:
            logging::panel(logging::kInfo, u"SyncOn Called By External Process");
            logging::panel(logging::kInfo, u"Showing Waiting State");
            if (decision.viewRegistered)
                updateUIState();
            sendUpdatePreferencesRequest(panel_ids::kSyncOn, requestId);
            break;
        case SetOutcome::turnOff:
            logging::panel(logging::kInfo, u"SyncOff Called By External Process");
            sendUpdatePreferencesRequest(panel_ids::kSyncOff, requestId);
            break;
    }
    return {u"", panel_ids::kSuccess};
}

void SerifonMessageManager::addPendingSyncStatusRequest(const std::u16string& requestId,
                                                        const AppletMessage& request,
                                                        const std::u16string& syncValue) {
    session.pendingSyncStatusRequests[requestId] = {syncValue, request};
}

}  // namespace glyphdeck
