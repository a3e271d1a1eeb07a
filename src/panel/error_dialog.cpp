// The font error dialog: the container lists every font of a family that failed to download or
// conflicts with an installed font, and calls back when the user follows an item's link, which opens
// the matching help page as a jump link. Host threads only; the family's fonts are copied under
// messengerLock and the dialog is sent after it is released.
#include <array>
#include <memory>
#include <vector>

#include "glyphdeck_settings.h"
#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/alert_with_list.h"
#include "runtime/log.h"
#include "runtime/text_utils.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

constexpr const char16_t* kDownloadFailed = u"downloadFailed";
constexpr const char16_t* kConflict = u"conflict";
constexpr const char16_t* kConflictHelpPath = u"d/d8884052b0?locale=";
constexpr const char16_t* kDownloadFailureHelpPath = u"d/2a48517bd2?locale=";

// What the dialog is built from, read in one step: the family's fonts, copied because the font agent's
// messages and sign-out change the store, and the dialog's texts.
struct ErrorDialogInputs {
    std::vector<Font> fonts;
    std::shared_ptr<const ErrorDialogTexts> texts;
};

std::u16string errorTypeContext(const std::u16string& errorType) {
    return u"<errorType>" + errorType + u"</errorType>";
}

// The item of a font that failed to download or conflicts; nothing for any other status.
void addFailureItem(const ErrorDialogTexts& texts, const Font& font, std::vector<AlertMessage>& items) {
    AlertMessage item;
    if (font.status == kDownloadFailed) {
        item.heading = texts.erDlgSyncFailHeadingText + u" " + font.fullName;
        item.subHeading = texts.erDlgSyncFailSubHeadingText;
    } else if (font.status == kConflict) {
        item.heading = texts.erDlgConflictHeadingText + u" " + font.fullName;
        item.subHeading = texts.erDlgConflictSubHeadingText;
        replaceAll(item.subHeading, u"@#name@#", font.conflictingFontName);
    } else {
        return;
    }
    item.linkText = texts.erDlgMoreInfoText;
    item.context = errorTypeContext(font.status);
    item.onActionMessage = panel_ids::kErrorDialogCallBack;
    items.push_back(std::move(item));
}

}  // namespace

void SerifonMessageManager::handleErrorDialog(const std::u16string& familyName) {
    logging::panel(logging::kDetail, u"Inside handleErrorDialog");
    ErrorDialogInputs inputs;
    {
        platform::ScopedLock guard(messengerLock);
        if (const auto family = fontFamilies.find(familyName); family != fontFamilies.end())
            inputs.fonts = family->second.fonts;
        inputs.texts = errorDialogTexts;
    }
    const std::shared_ptr<const ErrorDialogTexts>& texts = inputs.texts;

    AlertWithListData dialog;
    dialog.heading = texts->erDlgHeadingText;
    dialog.subHeading = texts->erDlgSubHeadingText;
    dialog.iconType = AlertIconType::FontsError;
    for (const Font& font : inputs.fonts)
        addFailureItem(*texts, font, dialog.messages);
    dialog.type = AlertDialogType::Float;
    dialog.okText = texts->erDlgDoneText;
    dialog.onActionMessage = panel_ids::kErrorDialogCallBack;
    dialog.context = errorTypeContext(u"getHelp");
    if (!wiring)
        return;
    if (wiring->containerClient.hasClientInfo()) {
        std::array<std::u16string, 3> info;
        wiring->containerClient.getClientInfo(info);
        dialog.clientInfo = {info[0], info[1], info[2]};
    }
    std::u16string ignored;
    wiring->containerClient.sendRequest(messengerLock, ignored, panel_ids::kShowAlertWithList,
                                        buildAlertWithListXml(dialog), {.flag0 = true});
}

AnswerResult SerifonMessageManager::ErrorDialogCallBack(const std::u16string& payload) {
    logging::panel(logging::kWarning, u"Inside ErrorDialogCallBack");
    // The error type is read from whatever the parser kept: a payload cut off after its errorType
    // element still names the page the user asked for.
    std::u16string errorType;
    XmlDocument document;
    document.loadXml(payload);
    document.getNodeText(u"//errorType", errorType);

    const char16_t* helpPath = errorType == kConflict         ? kConflictHelpPath
                               : errorType == kDownloadFailed ? kDownloadFailureHelpPath
                                                              : nullptr;
    if (helpPath == nullptr) {
        // The support page is the maker's, not the font service's: no redirection applies.
        openXAMJumpUrl(settings::supportUrl);
        return {u"", panel_ids::kSuccess};
    }
    const std::u16string link = redirectedFontServiceBase() + helpPath;
    std::u16string appletLocale;
    {
        platform::ScopedLock guard(messengerLock);
        webLinks.lastErrorLinkUrl = link;
        webLinks.lastURLClicked = LinkKind::ErrorDialogLink;
        appletLocale = locale;
    }
    openXAMJumpUrl(link + appletLocale);
    return {u"", panel_ids::kSuccess};
}

}  // namespace glyphdeck
