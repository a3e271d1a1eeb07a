// The exchange with the font agent: font list requests and retries go out through the command
// centre; the font list response and pushes come in and are read into the fonts model.
#include <memory>

#include "panel/agent_request.h"
#include "panel/font_list_parser.h"
#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "platform/guid.h"
#include "runtime/analytics_event.h"
#include "runtime/log.h"
#include "runtime/plain_xml_tree.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

// The node "//response/fontsInfo" selects, found by a walk that stops there instead of an XPath
// evaluation that visits the whole font list.
template <class Node>
Node firstFontList(Node document) {
    for (Node node = document.first_child(); node; node = nextInSubtree(node, document)) {
        if (hasName(node, "fontsInfo") && hasName(node.parent(), "response"))
            return node;
    }
    return {};
}

// The parsed list's log text: the list written out, left empty when there is no list or no log
// function. The list is most of the payload and writes out to about its size: one allocation, not a
// series of ever larger copies.
void writeLogText(XmlNode fontsInfo, size_t payloadSize, MappedText& out) {
    if (fontsInfo && hostLog() != nullptr) {
        out.reserve(payloadSize);
        nodeToXmlString(fontsInfo, out);
    }
}

}  // namespace

// The state lock is held while the model changes only: the message was parsed and its log text
// written before, and the lines of the change reach the host after it.
template <class Node>
void SerifonMessageManager::takeFontMessage(const char16_t* loggedText, Node scope, FontMessageKind kind,
                                            FontTextReading reading) {
    logging::panel(logging::kInfo, u"Vexlite Message Received: %s", loggedText);
    ParseCode code = ParseCode::NothingParsed;
    bool errorPin = false;
    {
        const logging::DeferredLines linesOfTheChange;
        platform::ScopedLock guard(messengerLock);
        code = parseFontList(scope, kind, reading, locale, fontFamilies);
        view.lastParseCode = code;
        view.fontDataChanged = true;
        errorPin = !view.panelVisible && code == ParseCode::DownloadFailedMet && !session.syncOff;
        view.waitingForFontsInfo = false;
    }
    logging::panel(logging::kInfo, u"Parsed Vexlite Message with return code: %d", code);
    if (errorPin)
        logging::panel(logging::kDetail, u"Setting Error Pin on Menu Bar");
}

// After the lock is released, so that the worker's next pass sees the whole change.
void SerifonMessageManager::requireUpdate() {
    logging::panel(logging::kInfo, u"GlobalMessageHandler: UpdateRequired");
    globalMessageHandler->markUpdateRequired();
}

AnswerResult SerifonMessageManager::FontsInfoResponse(std::u16string_view payload) {
    logging::panel(logging::kInfo, u"FontsInfoResponse Message Received from Vexlite");
    {
        platform::ScopedLock guard(messengerLock);
        session.fontsInfoReceived = true;
    }
    // The agent writes its lists as plain XML, which is read without the parser, and written out for
    // the log line as it is read; anything else is parsed, and what the parser kept of a malformed
    // payload is read all the same.
    PlainXmlTree tree = intakeStorage.take();
    if (tree.load(payload, hostLog() != nullptr ? WrittenOut::Yes : WrittenOut::No)) {
        const PlainXmlNode fontsInfo = firstFontList(tree.document());
        takeFontMessage(tree.writtenText(fontsInfo), fontsInfo, FontMessageKind::FontsInfo,
                        FontTextReading::AsReparsed);
    } else {
        takeParsedFontsInfo(payload, tree);
    }
    intakeStorage.keep(std::move(tree), payload.size());
    requireUpdate();
    return {u"", panel_ids::kSuccess};
}

// The list is read as its written-out text reads. That text is plain XML unless the list holds what
// the plain tree refuses, so it is mostly read as such, in storage of its own, once the parser's tree
// is gone; otherwise from the parser's tree, as after the round trip.
void SerifonMessageManager::takeParsedFontsInfo(std::u16string_view payload, PlainXmlTree& tree) {
    auto document = std::make_unique<XmlDocument>();
    document->loadXml(payload);
    const XmlNode fontsInfo = firstFontList(XmlNode(document->document()));
    MappedText logText;
    writeLogText(fontsInfo, payload.size(), logText);
    if (!logText.empty() && tree.load(logText)) {
        document.reset();
        takeFontMessage(logText.c_str(), tree.document().first_child(), FontMessageKind::FontsInfo,
                        FontTextReading::AsReparsed);
    } else {
        takeFontMessage(logText.c_str(), fontsInfo, FontMessageKind::FontsInfo, FontTextReading::AsReparsed);
    }
    // The tree reads logText, which ends here.
    tree.clear();
}

AnswerResult SerifonMessageManager::FontsInfoPush(const std::u16string& payload) {
    logging::panel(logging::kInfo, u"FontsInfoPush Message Received from Vexlite");
    handleVexliteMessage(payload, FontMessageKind::Push);
    requireUpdate();
    return {u"", panel_ids::kSuccess};
}

AnswerResult SerifonMessageManager::RetryFontSyncResponse(const std::u16string&) {
    return {u"", panel_ids::kSuccess};
}

void SerifonMessageManager::handleVexliteMessage(const std::u16string& text, FontMessageKind kind) {
    XmlDocument document;
    XmlNode scope;
    if (!text.empty() && document.loadXml(text))
        scope = document.document();
    takeFontMessage(text.c_str(), scope, kind, FontTextReading::AsParsed);
}

void SerifonMessageManager::sendFontsInfoRequest() {
    logging::panel(logging::kInfo, u"Handling FontsInfoRequest");
    std::u16string requestId;
    {
        platform::ScopedLock guard(messengerLock);
        if (!view.uiInstanceIds.empty()) {
            if (service.sessionRequestId.empty())
                service.sessionRequestId = platform::newGuidText();
            requestId = service.sessionRequestId;
        }
    }
    if (requestId.empty()) {
        logging::panel(logging::kInfo, u"Request will not be made until view is created");
        return;
    }
    logging::panel(logging::kInfo, u"Sending FontsInfoRequest msg to Vexlite");
    wiring->cmdCtrClient.postToTandrel(
        messengerLock, panel_ids::kFontsInfoRequest,
        buildAgentRequestXml({.type = u"FontsInfoRequest", .requestId = requestId}));
}

void SerifonMessageManager::retryFontSync(const std::map<std::u16string, std::u16string>& failedFonts) {
    logging::panel(logging::kInfo, u"Retrying Syncing of fonts");
    std::u16string requestId;
    {
        platform::ScopedLock guard(messengerLock);
        requestId = service.sessionRequestId;
    }
    updatesAllowed = false;
    for (const auto& [fontId, kind] : failedFonts) {
        wiring->cmdCtrClient.postToTandrel(
            messengerLock, panel_ids::kRetryFontSyncRequest,
            buildAgentRequestXml(
                {.type = u"RetryFontSyncRequest", .requestId = requestId, .fontId = fontId}));
        AnalyticsEvent event;
        event.eventCode = panel_ids::kRetryEventCode;
        event.eventSubCode = panel_ids::kNullSubCode;
        event.addParam(panel_ids::kProductIdParam, fontId.c_str());
        postAnalyticsEvent(event);
    }
}

}  // namespace glyphdeck
