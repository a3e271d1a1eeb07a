#include <algorithm>
#include <climits>
#include <vector>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/text_utils.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

constexpr const char16_t* kHeroImage = u"../../../Glyphdeck/resource/ui/resources/img/1x/kernwellSyncOn.png";
constexpr const char16_t* kOwnerMismatch = u"Owner Mismatch";

XmlNode append(XmlNode parent, std::u16string_view name, std::u16string_view text = {}) {
    XmlNode child;
    appendChildWithText(name, text, parent, child);
    return child;
}

std::u16string escaped(std::u16string text) {
    escapeXml(text);
    return text;
}

// The integer a sort order text starts with, as the C library's wide-string conversion reads it:
// leading blanks, an optional sign, then digits; 0 when there are none.
long sortKey(const std::u16string& text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i] - u'0';
        // Out of range saturates, as the C library does; checked before it could overflow.
        if (value > (LONG_MAX - digit) / 10)
            return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// The family's fonts in display order: by sort key, equal keys keeping their arrival order.
std::vector<const Font*> displayOrder(const FontFamily& family) {
    std::vector<std::pair<long, const Font*>> keyed;
    keyed.reserve(family.fonts.size());
    for (const Font& font : family.fonts)
        keyed.emplace_back(sortKey(font.sortOrder), &font);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<const Font*> ordered;
    ordered.reserve(keyed.size());
    for (const auto& entry : keyed)
        ordered.push_back(entry.second);
    return ordered;
}

std::u16string familyOwner(const FontFamily& family) {
    std::u16string owner;
    for (const Font& font : family.fonts) {
        if (owner.empty()) {
            owner = font.owner;
        } else if (font.owner != owner && owner != kOwnerMismatch) {
            owner = kOwnerMismatch;
            logging::panel(logging::kInfo,
                           u"Inside: Update Font View, fonts owner in font family: %s are mismatch",
                           family.familyName);
        }
    }
    return owner;
}

const char16_t* familyStateText(const FontFamily& family) {
    if (family.downloadingCount >= 1)
        return u"downloading";
    if (!family.failedFonts.empty()) {
        const bool anyConflict =
            std::any_of(family.failedFonts.begin(), family.failedFonts.end(),
                        [](const auto& failure) { return failure.second == u"conflict"; });
        return anyConflict ? u"conflict" : u"downloadFailed";
    }
    return family.currStatus == Deactivated ? u"deactivated" : u"activated";
}

void appendFont(XmlNode familyNode, const Font& font) {
    const XmlNode info = append(familyNode, u"fontsInfoList");
    append(info, u"fontID", font.id);
    append(info, u"fontTitle", escaped(font.variationName));
    append(info, u"fontOwner", font.owner);
    append(info, u"fontStatus", font.status);
    append(info, u"fontInstallState", font.installState);
    append(info, u"fontInstallStateUpdatedAt", font.installStateUpdatedAt);
    append(info, u"fontExpiredAt", font.expiredAt);
    append(info, u"fontSyncFontId", font.syncFontId);
    append(info, u"fontFamilyWebId", font.familyWebId);
    append(info, u"fontfvd", font.fvd);
}

void appendFamily(XmlNode root, FontFamily& family) {
    logging::panel(logging::kInfo, u"Updating Font : %s , Font prevStatus = %d, currStatus = %d",
                   family.familyName, static_cast<int>(family.prevStatus),
                   static_cast<int>(family.currStatus));
    const XmlNode familyNode = append(root, u"fontFamily");
    append(familyNode, u"fontFamilyName", escaped(family.familyName));
    append(familyNode, u"fontFamilyNonLocalizedName", escaped(family.nonLocalizedName));
    append(familyNode, u"fontFamilyURL", family.familyURL);
    append(familyNode, u"syncedOneFont", family.syncedOneFont ? u"true" : u"false");
    const std::u16string owner = familyOwner(family);
    for (const Font* font : displayOrder(family))
        appendFont(familyNode, *font);
    append(familyNode, u"owner", owner);
    append(familyNode, u"state", familyStateText(family));
    family.prevStatus = family.currStatus;
}

}  // namespace

void SerifonMessageManager::buildUIInitData(std::u16string& out) {
    logging::panel(logging::kInfo, u"Sending INIT message to UI");
    XmlDocument document;
    XmlNode root;
    document.loadXml(u"<data></data>");
    document.getRootNode(root);
    const XmlNode screens = append(root, u"screens");
    const XmlNode startSync = append(screens, u"startSync");
    append(startSync, u"heroImgPath", kHeroImage);
    append(startSync, u"bulletPoints");
    const XmlNode welcome = append(screens, u"welcome");
    append(welcome, u"heroImgPath", kHeroImage);
    append(welcome, u"bulletPoints");
    const XmlNode syncOffScreen = append(screens, u"syncOff");
    append(syncOffScreen, u"syncOffImagePath",
           u"../../../Glyphdeck/resource/ui/resources/img/1x/Fonts-Pause.png");
    append(screens, u"fontsDisabled");
    const XmlNode synced = append(screens, u"synced");
    append(synced, u"syncedIconPath",
           u"../../../Glyphdeck/resource/ui/resources/img/1x/notification-checkmark.png");
    append(synced, u"syncingNSpinnerImgPath",
           u"../../../Glyphdeck/resource/ui/resources/img/1x/spinner-small-blue.png");
    append(synced, u"waitingSpinnerImgPath",
           u"../../../Glyphdeck/resource/ui/resources/img/1x/spinner-small-white.png");
    append(screens, u"waiting");
    const XmlNode package = append(screens, u"syncPackageScreen");
    append(package, u"checkingForUpdate", checkingForUpdateText);
    append(package, u"updateHXComponentsProgressHeader", updateHXComponentsProgressHeaderText);
    append(package, u"updateHXComponentsProgressDesc", updateHXComponentsProgressDescText);
    append(package, u"updateHXComponentsErrorHeader", updateHXComponentsErrorHeaderText);
    append(package, u"updateHXComponents", updateHXComponentsHeaderText);
    append(package, u"learnMore", learnMoreText);
    append(package, u"errorCode", errorCodeText);
    append(package, u"learnMoreSyncLinkText", learnMoreLinkText);
    append(package, u"updateNow", updateNowText);
    append(package, u"retryUpdate", retryText);
    append(package, u"progressPercentage", progressPercentageText);
    document.toXmlString(out);
}

void SerifonMessageManager::updateFontView(FontFamilyStore& store) {
    platform::ScopedLock guard(messengerLock);
    if (currentState != Synced)
        return;
    XmlDocument document;
    XmlNode root;
    document.loadXml(u"<data></data>");
    document.getRootNode(root);
    bool sent = false;
    int totalDownloading = 0;
    for (auto& [name, family] : store) {
        totalDownloading += family.downloadingCount;
        if (!family.updated)
            continue;
        sent = true;
        family.updated = false;
        appendFamily(root, family);
    }
    if (!sent)
        return;

    NotificationIconData icon;
    icon.iconType = 5;
    std::u16string syncingLine;
    if (totalDownloading > 0) {
        syncingLine = totalDownloading == 1 ? fontSyncingOneFontText : fontSyncingText;
        replaceAll(syncingLine, u"@#num@#", intToWString(totalDownloading));
        icon.iconType = 0;
    }
    append(root, u"syncingFonts", syncingLine);
    if (containerClient)
        containerClient->changeNotificationIcon(icon);
    std::u16string payload;
    document.toXmlString(payload);
    if (uiInitialized)
        sendToApplet(panel_ids::kUi, panel_ids::kUiVersion, panel_ids::kUpdateSyncedScreen, payload);
}

}  // namespace glyphdeck
