#include <algorithm>
#include <string>
#include <vector>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/text_utils.h"
#include "runtime/xml_text_writer.h"

namespace glyphdeck {
namespace {

constexpr const char16_t* kHeroImage = u"../../../Glyphdeck/resource/ui/resources/img/1x/kernwellSyncOn.png";
constexpr const char16_t* kOwnerMismatch = u"Owner Mismatch";

// The synced screen's families, written as they are read.
class FamilyWriter {
  public:
    explicit FamilyWriter(XmlTextWriter& writer) : writer(writer) {}

    void writeFamily(FontFamily& family);

  private:
    void writeFont(const Font& font);

    XmlTextWriter& writer;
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
    return family.currStatus == FamilyStatus::Deactivated ? u"deactivated" : u"activated";
}

void FamilyWriter::writeFont(const Font& font) {
    writer.open("fontsInfoList");
    writer.element("fontID", font.id);
    writer.element("fontTitle", escaped(font.variationName));
    writer.element("fontOwner", font.owner);
    writer.element("fontStatus", font.status);
    writer.element("fontInstallState", font.installState);
    writer.element("fontInstallStateUpdatedAt", font.installStateUpdatedAt);
    writer.element("fontExpiredAt", font.expiredAt);
    writer.element("fontSyncFontId", font.syncFontId);
    writer.element("fontFamilyWebId", font.familyWebId);
    writer.element("fontfvd", font.fvd);
    writer.close("fontsInfoList");
}

void FamilyWriter::writeFamily(FontFamily& family) {
    logging::panel(logging::kInfo, u"Updating Font : %s , Font prevStatus = %d, currStatus = %d",
                   family.familyName, family.prevStatus, family.currStatus);
    writer.open("fontFamily");
    writer.element("fontFamilyName", escaped(family.familyName));
    writer.element("fontFamilyNonLocalizedName", escaped(family.nonLocalizedName));
    writer.element("fontFamilyURL", family.familyURL);
    writer.element("syncedOneFont", family.syncedOneFont ? u"true" : u"false");
    const std::u16string owner = familyOwner(family);
    for (const Font* font : displayOrder(family))
        writeFont(*font);
    writer.element("owner", owner);
    writer.element("state", familyStateText(family));
    writer.close("fontFamily");
    family.prevStatus = family.currStatus;
}

}  // namespace

void SerifonMessageManager::buildUIInitData(std::u16string& out) {
    logging::panel(logging::kInfo, u"Sending INIT message to UI");
    XmlTextWriter writer(out);
    writer.open("data");
    writer.open("screens");
    writer.open("startSync");
    writer.element("heroImgPath", kHeroImage);
    writer.element("bulletPoints", u"");
    writer.close("startSync");
    writer.open("welcome");
    writer.element("heroImgPath", kHeroImage);
    writer.element("bulletPoints", u"");
    writer.close("welcome");
    writer.open("syncOff");
    writer.element("syncOffImagePath", u"../../../Glyphdeck/resource/ui/resources/img/1x/Fonts-Pause.png");
    writer.close("syncOff");
    writer.element("fontsDisabled", u"");
    writer.open("synced");
    writer.element("syncedIconPath",
                   u"../../../Glyphdeck/resource/ui/resources/img/1x/notification-checkmark.png");
    writer.element("syncingNSpinnerImgPath",
                   u"../../../Glyphdeck/resource/ui/resources/img/1x/spinner-small-blue.png");
    writer.element("waitingSpinnerImgPath",
                   u"../../../Glyphdeck/resource/ui/resources/img/1x/spinner-small-white.png");
    writer.close("synced");
    writer.element("waiting", u"");
    const std::shared_ptr<const PanelTexts> shown = currentTexts();
    writer.open("syncPackageScreen");
    writer.element("checkingForUpdate", shown->checkingForUpdateText);
    writer.element("updateHXComponentsProgressHeader", shown->updateHXComponentsProgressHeaderText);
    writer.element("updateHXComponentsProgressDesc", shown->updateHXComponentsProgressDescText);
    writer.element("updateHXComponentsErrorHeader", shown->updateHXComponentsErrorHeaderText);
    writer.element("updateHXComponents", shown->updateHXComponentsHeaderText);
    writer.element("learnMore", shown->learnMoreText);
    writer.element("errorCode", shown->errorCodeText);
    writer.element("learnMoreSyncLinkText", shown->learnMoreLinkText);
    writer.element("updateNow", shown->updateNowText);
    writer.element("retryUpdate", shown->retryText);
    writer.element("progressPercentage", shown->progressPercentageText);
    writer.close("syncPackageScreen");
    writer.close("screens");
    writer.close("data");
}

void SerifonMessageManager::updateFontView(FontFamilyStore& store) {
    if (view.currentState != GlyphdeckState::Synced)
        return;
    // Storage for the text, reserved once from the size of what is to be sent.
    size_t fonts = 0;
    size_t families = 0;
    for (const auto& [name, family] : store) {
        if (family.updated) {
            ++families;
            fonts += family.fonts.size();
        }
    }
    if (families == 0)
        return;
    std::u16string payload;
    payload.reserve(64 + families * 320 + fonts * 480);
    XmlTextWriter writer(payload);
    writer.open("data");
    FamilyWriter familyWriter(writer);
    int totalDownloading = 0;
    {
        // The walk's lines reach the host after it, before the sends: a log function may route a
        // message back on this thread, and a sign-out or a font list would change the store under it.
        const logging::DeferredLines linesOfTheWalk;
        for (auto& [name, family] : store) {
            totalDownloading += family.downloadingCount;
            if (!family.updated)
                continue;
            family.updated = false;
            familyWriter.writeFamily(family);
        }
    }

    NotificationIconData icon;
    icon.iconType = NotificationIconType::Normal;
    std::u16string syncingLine;
    if (totalDownloading > 0) {
        syncingLine = totalDownloading == 1 ? texts->fontSyncingOneFontText : texts->fontSyncingText;
        replaceAll(syncingLine, u"@#num@#", intToWString(totalDownloading));
        icon.iconType = NotificationIconType::Sync;
    }
    writer.element("syncingFonts", syncingLine);
    writer.close("data");
    if (wiring)
        wiring->containerClient.changeNotificationIconHoldingLock(messengerLock, icon);
    if (view.uiInitialized)
        sendToAppletHoldingLock(panel_ids::kUi, panel_ids::kUiVersion, panel_ids::kUpdateSyncedScreen,
                                std::move(payload));
}

}  // namespace glyphdeck
