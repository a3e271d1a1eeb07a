// The clicks of the panel's main screens, one "HandleMessagesFromUI" message each, routed to the
// operation that carries them out. Host thread only; what the actions read of the manager (the state,
// a family of the store) is copied under messengerLock, which is released before anything is sent.
#include <map>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

using M = SerifonMessageManager;

constexpr const char16_t* kMaskedScreenLearnMorePath = u"d/cc33252ec5?locale=";

// The family an action names; empty when the payload names none.
std::u16string familyNameOf(const XmlDocument& payload) {
    std::u16string name;
    payload.getNodeText(u"//xmldata/familyName", name);
    return name;
}

}  // namespace

// The default-sync-off screen's browse button turns sync on instead of browsing.
void SerifonMessageManager::startSync() {
    logging::panel(logging::kInfo, u"Start Syncing Clicked");
    SyncOn();
    AnalyticsEvent event;
    event.eventCode = u"QHXN_SYNC_ACTION_AND_STATE";
    event.eventSubCode = panel_ids::kNullSubCode;
    event.addParam(u"QHXN_Sync_Action", u"TurnON");
    event.addParam(u"QHXN_Action_Triggered_From", u"Fonts");
    event.addParam(u"QHXN_Action_Target", u"Fonts");
    postAnalyticsEvent(event);
}

void SerifonMessageManager::browseOrStartSync() {
    GlyphdeckState state = GlyphdeckState::Waiting;
    {
        platform::ScopedLock guard(messengerLock);
        state = view.currentState;
    }
    if (state == GlyphdeckState::DefaultSyncOff)
        startSync();
    else
        openBrowseFontsUrl();
}

void SerifonMessageManager::retryFamily(const std::u16string& familyName) {
    if (familyName.empty())
        return;
    std::map<std::u16string, std::u16string> failedFonts;
    {
        platform::ScopedLock guard(messengerLock);
        if (const auto family = fontFamilies.find(familyName); family != fontFamilies.end())
            failedFonts = family->second.failedFonts;
    }
    if (!failedFonts.empty())
        retryFontSync(failedFonts);
}

void SerifonMessageManager::openFamilyPage(const std::u16string& familyName) {
    if (familyName.empty())
        return;
    std::u16string familyUrl;
    {
        platform::ScopedLock guard(messengerLock);
        if (const auto family = fontFamilies.find(familyName); family != fontFamilies.end())
            familyUrl = family->second.familyURL;
    }
    if (!familyUrl.empty())
        openFontFamilyUrl(familyUrl);
}

struct SerifonMessageManager::UiAction {
    const char16_t* name;
    void (*carryOut)(M& manager, const XmlDocument& payload);
};

// Compared exactly, in this order; the first name equal to the action is carried out.
const SerifonMessageManager::UiAction SerifonMessageManager::kUiActions[] = {
    {u"handleFooterLinkClick", [](M& manager, const XmlDocument&) { manager.openFooterLinkUrl(); }},
    {u"handleBrowseKernwellButtonClick", [](M& manager, const XmlDocument&) { manager.browseOrStartSync(); }},
    {u"handleSyncOnButtonClick", [](M& manager, const XmlDocument&) { manager.SyncOn(); }},
    {u"handleAddFontsFromKernwellButtonClick",
     [](M& manager, const XmlDocument&) { manager.openGetMoreFontsUrl(); }},
    {u"handleManageFontsButtonClick", [](M& manager, const XmlDocument&) { manager.openManageFontsUrl(); }},
    {u"handleLearnMoreLinkClick",
     [](M& manager, const XmlDocument& payload) {
         const std::u16string name = familyNameOf(payload);
         if (!name.empty())
             manager.handleErrorDialog(name);
     }},
    {u"handleRetryButtonClick",
     [](M& manager, const XmlDocument& payload) { manager.retryFamily(familyNameOf(payload)); }},
    {u"fontFamilyNameClick",
     [](M& manager, const XmlDocument& payload) { manager.openFamilyPage(familyNameOf(payload)); }},
    // Opened without being remembered for a retry, and without an analytics event.
    {u"handleFontsLearnMoreClickOnMaskScreen",
     [](M& manager, const XmlDocument&) {
         manager.openXAMJumpUrl(manager.fontServicePageUrl(kMaskedScreenLearnMorePath));
     }},
};

AnswerResult SerifonMessageManager::HandleMessagesFromUI(const std::u16string& payload) {
    logging::write(logging::kWarning, logging::kUiTag, u"", u"HandleMessagesFromUI....%s", payload);
    XmlDocument document;
    std::u16string action;
    if (!document.loadXml(payload) || !document.getNodeText(u"//xmldata/action", action) || action.empty())
        return {u"", panel_ids::kFailure};
    for (const UiAction& known : kUiActions) {
        if (action == known.name) {
            known.carryOut(*this, document);
            break;
        }
    }
    return {u"", panel_ids::kSuccess};
}

}  // namespace glyphdeck
