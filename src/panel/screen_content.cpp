#include <algorithm>
#include <string>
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

// Builds a payload and keeps an estimate of its serialised length, so that the text of a large view is
// written into storage reserved once instead of growing through many copies.
class PayloadBuilder {
  public:
    XmlNode append(XmlNode parent, const char* name, std::u16string_view text = {}) {
        // Start tag, end tag and the text; the reserve leaves room for what escaping adds.
        estimatedLength += 2 * std::char_traits<char>::length(name) + 5 + text.size();
        return appendTextElement(parent, name, text);
    }

    void appendFamily(XmlNode root, FontFamily& family);

    size_t estimatedLength = 0;

  private:
    void appendFont(XmlNode familyNode, const Font& font);
};

std::u16string escaped(std::u16string text) {
    escapeXml(text);
    return text;
}

// A sort order reads as the integer it starts with; 0 when it starts with none.
long sortKey(const std::u16string& text) {
    return readLeadingInteger(text).value_or(0);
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

void PayloadBuilder::appendFont(XmlNode familyNode, const Font& font) {
    const XmlNode info = append(familyNode, "fontsInfoList");
    append(info, "fontID", font.id);
    append(info, "fontTitle", escaped(font.variationName));
    append(info, "fontOwner", font.owner);
    append(info, "fontStatus", font.status);
    append(info, "fontInstallState", font.installState);
    append(info, "fontInstallStateUpdatedAt", font.installStateUpdatedAt);
    append(info, "fontExpiredAt", font.expiredAt);
    append(info, "fontSyncFontId", font.syncFontId);
    append(info, "fontFamilyWebId", font.familyWebId);
    append(info, "fontfvd", font.fvd);
}

void PayloadBuilder::appendFamily(XmlNode root, FontFamily& family) {
    logging::panel(logging::kInfo, u"Updating Font : %s , Font prevStatus = %d, currStatus = %d",
                   family.familyName, static_cast<int>(family.prevStatus),
                   static_cast<int>(family.currStatus));
    const XmlNode familyNode = append(root, "fontFamily");
    append(familyNode, "fontFamilyName", escaped(family.familyName));
    append(familyNode, "fontFamilyNonLocalizedName", escaped(family.nonLocalizedName));
    append(familyNode, "fontFamilyURL", family.familyURL);
    append(familyNode, "syncedOneFont", family.syncedOneFont ? u"true" : u"false");
    const std::u16string owner = familyOwner(family);
    for (const Font* font : displayOrder(family))
        appendFont(familyNode, *font);
    append(familyNode, "owner", owner);
    append(familyNode, "state", familyStateText(family));
    family.prevStatus = family.currStatus;
}

}  // namespace

void SerifonMessageManager::buildUIInitData(std::u16string& out) {
    logging::panel(logging::kInfo, u"Sending INIT message to UI");
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<data></data>");
    PayloadBuilder builder;
    const auto append = [&builder](XmlNode parent, const char* name, std::u16string_view text = {}) {
        return builder.append(parent, name, text);
    };
    const XmlNode screens = append(root, "screens");
    const XmlNode startSync = append(screens, "startSync");
    append(startSync, "heroImgPath", kHeroImage);
    append(startSync, "bulletPoints");
    const XmlNode welcome = append(screens, "welcome");
    append(welcome, "heroImgPath", kHeroImage);
    append(welcome, "bulletPoints");
    const XmlNode syncOffScreen = append(screens, "syncOff");
    append(syncOffScreen, "syncOffImagePath",
           u"../../../Glyphdeck/resource/ui/resources/img/1x/Fonts-Pause.png");
    append(screens, "fontsDisabled");
    const XmlNode synced = append(screens, "synced");
    append(synced, "syncedIconPath",
           u"../../../Glyphdeck/resource/ui/resources/img/1x/notification-checkmark.png");
    append(synced, "syncingNSpinnerImgPath",
           u"../../../Glyphdeck/resource/ui/resources/img/1x/spinner-small-blue.png");
    append(synced, "waitingSpinnerImgPath",
           u"../../../Glyphdeck/resource/ui/resources/img/1x/spinner-small-white.png");
    append(screens, "waiting");
    const std::shared_ptr<const PanelTexts> shown = currentTexts();
    const XmlNode package = append(screens, "syncPackageScreen");
    append(package, "checkingForUpdate", shown->checkingForUpdateText);
    append(package, "updateHXComponentsProgressHeader", shown->updateHXComponentsProgressHeaderText);
    append(package, "updateHXComponentsProgressDesc", shown->updateHXComponentsProgressDescText);
    append(package, "updateHXComponentsErrorHeader", shown->updateHXComponentsErrorHeaderText);
    append(package, "updateHXComponents", shown->updateHXComponentsHeaderText);
    append(package, "learnMore", shown->learnMoreText);
    append(package, "errorCode", shown->errorCodeText);
    append(package, "learnMoreSyncLinkText", shown->learnMoreLinkText);
    append(package, "updateNow", shown->updateNowText);
    append(package, "retryUpdate", shown->retryText);
    append(package, "progressPercentage", shown->progressPercentageText);
    document.toXmlString(out);
}

void SerifonMessageManager::updateFontView(FontFamilyStore& store) {
    if (view.currentState != Synced)
        return;
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<data></data>");
    PayloadBuilder builder;
    bool sent = false;
    int totalDownloading = 0;
    for (auto& [name, family] : store) {
        totalDownloading += family.downloadingCount;
        if (!family.updated)
            continue;
        sent = true;
        family.updated = false;
        builder.appendFamily(root, family);
    }
    if (!sent)
        return;

    NotificationIconData icon;
    icon.iconType = kNormalIcon;
    std::u16string syncingLine;
    if (totalDownloading > 0) {
        syncingLine = totalDownloading == 1 ? texts->fontSyncingOneFontText : texts->fontSyncingText;
        replaceAll(syncingLine, u"@#num@#", intToWString(totalDownloading));
        icon.iconType = kSyncIcon;
    }
    builder.append(root, "syncingFonts", syncingLine);
    if (containerClient)
        containerClient->changeNotificationIcon(icon);
    std::u16string payload;
    payload.reserve(builder.estimatedLength + builder.estimatedLength / 50 + 64);
    document.toXmlString(payload);
    if (view.uiInitialized)
        sendToApplet(panel_ids::kUi, panel_ids::kUiVersion, panel_ids::kUpdateSyncedScreen,
                     std::move(payload));
}

}  // namespace glyphdeck
