// Replies to other processes' font-sync status requests. They travel back through the command
// centre to whoever asked; the requester's instance is never addressed.
#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

// Starts a reply document with its request-id; returns the root to append to.
XmlNode startReply(XmlDocument& document, const std::u16string& requestId) {
    const XmlNode response = document.loadTemplate(u"<response></response>");
    appendTextElement(response, "request-id", requestId);
    return response;
}

}  // namespace

std::u16string SerifonMessageManager::getGlyphdeckErrorState() {
    logging::panel(logging::kInfo, u"Inside getGlyphdeckErrorState");
    bool enabled = false;
    {
        // The user context may be changing the flag on another host thread.
        platform::ScopedLock guard(messengerLock);
        enabled = session.glyphdeckEnabled;
    }
    if (!enabled || isPanelUIHidden())
        return u"FontsDisabledForUser";
    // Read after the container's answers, so the state is the one at the moment of the reply.
    platform::ScopedLock guard(messengerLock);
    if (!session.signedIn)
        return u"SignInPending";
    if (service.tandrelRunning)
        return session.prefsUpdateInFlight ? u"Waiting" : u"UnknownError";
    return u"UnresponsivePlugin";
}

std::u16string SerifonMessageManager::buildSyncStatusFailureReply(const std::u16string& requestId) {
    XmlDocument document;
    const XmlNode response = startReply(document, requestId);
    appendTextElement(response, "status", u"failure");
    // The empty text makes the writer close the element with an end tag, as requesters expect.
    const XmlNode error = appendTextElement(response, "error", u"");
    appendAttribute(error, u"id", getGlyphdeckErrorState());
    appendAttribute(error, u"msg", u"");
    return document.toXmlString();
}

void SerifonMessageManager::postSyncStatusReply(const std::u16string& name, const std::u16string& reply,
                                                const AppletMessage& request) {
    wiring->cmdCtrClient.postMessage(
        messengerLock, name, reply,
        {.receiverId = request.senderId, .receiverVersion = request.senderVersion});
}

void SerifonMessageManager::sendGetKernwellFontsSyncStatusResponse(const std::u16string& requestId,
                                                                   const AppletMessage& request) {
    bool serving = false;
    bool off = true;
    {
        platform::ScopedLock guard(messengerLock);
        serving = service.tandrelRunning && session.signedIn;
        off = session.syncOff;
    }
    std::u16string reply;
    if (serving) {
        XmlDocument document;
        const XmlNode response = startReply(document, requestId);
        appendTextElement(response, "sync", off ? u"off" : u"on");
        appendTextElement(response, "status", u"success");
        reply = document.toXmlString();
    } else {
        reply = buildSyncStatusFailureReply(requestId);
    }
    postSyncStatusReply(panel_ids::kGetSyncStatusResponse, reply, request);
}

void SerifonMessageManager::sendSetKernwellFontsSyncStatusResponse(SetReply outcome,
                                                                   const std::u16string& requestId,
                                                                   const AppletMessage& request) {
    logging::panel(logging::kInfo, u"Handling setKernwellFontsSyncStatusRespone for external process");
    std::u16string reply;
    if (outcome == SetReply::success) {
        XmlDocument document;
        appendTextElement(startReply(document, requestId), "status", u"success");
        reply = document.toXmlString();
    } else {
        reply = buildSyncStatusFailureReply(requestId);
    }
    postSyncStatusReply(panel_ids::kSetSyncStatusResponse, reply, request);
}

}  // namespace glyphdeck
