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
    XmlNode response;
    document.loadXml(u"<response></response>");
    document.getRootNode(response);
    XmlNode child;
    appendChildWithText(u"request-id", requestId, response, child);
    return response;
}

std::u16string serialise(const XmlDocument& document) {
    std::u16string reply;
    document.toXmlString(reply);
    return reply;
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
    XmlNode child;
    appendChildWithText(u"status", u"failure", response, child);
    // The empty text makes the writer close the element with an end tag, as requesters expect.
    XmlNode error;
    appendChildWithText(u"error", u"", response, error);
    appendAttribute(error, u"id", getGlyphdeckErrorState());
    appendAttribute(error, u"msg", u"");
    return serialise(document);
}

void SerifonMessageManager::postSyncStatusReply(const std::u16string& name, const std::u16string& reply,
                                                const AppletMessage& request) {
    wiring->cmdCtrClient.postMessage(messengerLock, name, reply, request.senderId, request.senderVersion,
                                     u"");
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
        XmlNode child;
        appendChildWithText(u"sync", off ? u"off" : u"on", response, child);
        appendChildWithText(u"status", u"success", response, child);
        reply = serialise(document);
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
        XmlNode child;
        appendChildWithText(u"status", u"success", startReply(document, requestId), child);
        reply = serialise(document);
    } else {
        reply = buildSyncStatusFailureReply(requestId);
    }
    postSyncStatusReply(panel_ids::kSetSyncStatusResponse, reply, request);
}

}  // namespace glyphdeck
