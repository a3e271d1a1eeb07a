#include "glyphdeck_settings.h"
#include "panel/serifon_message_manager.h"
#include "runtime/localization_requests.h"
#include "runtime/log.h"

namespace glyphdeck {
namespace {

struct TextRow {
    const char16_t* keyAndDefault;
    std::u16string SerifonMessageManager::*member;
};

using M = SerifonMessageManager;

// The error dialog's texts, in the order they are fetched.
const TextRow kErrorDialogTexts[] = {
    {u"$$$/QHXN/ErDlg/Heading=There was a problem activating one or more fonts", &M::erDlgHeadingText},
    {u"$$$/QHXN/ErDlg/SubHeading=For more info, click the specific errors below", &M::erDlgSubHeadingText},
    {u"$$$/QHXN/ErDlg/SyncFailHeading=There was a problem activating", &M::erDlgSyncFailHeadingText},
    {u"$$$/QHXN/ErDlg/SyncFailSubHeading=The font failed to activate.", &M::erDlgSyncFailSubHeadingText},
    {u"$$$/QHXN/ErDlg/MoreInfo=More Info", &M::erDlgMoreInfoText},
    {u"$$$/QHXN/ErDlg/ConflictHeading=There was a problem activating", &M::erDlgConflictHeadingText},
    {u"$$$/QHXN/ErDlg/ConflictSubHeading=Font named @#name@# is already installed.",
     &M::erDlgConflictSubHeadingText},
    {u"$$$/QHXN/ErDlg/Done=Done", &M::erDlgDoneText},
};

// The install and update screens' texts, in the order they are fetched after the two syncing lines.
const TextRow kDeploymentTexts[] = {
    {u"$$$/QHXN/Glyphdeck/CheckingForUpdate=Checking for update", &M::checkingForUpdateText},
    {u"$$$/QHXN/Glyphdeck/UpdateHXComponentsProgressHeader=Halcyra update in progress",
     &M::updateHXComponentsProgressHeaderText},
    {u"$$$/QHXN/Glyphdeck/UpdateHXComponentsProgressDesc=Please wait...",
     &M::updateHXComponentsProgressDescText},
    {u"$$$/QHXN/Glyphdeck/UpdateHXComponentsErrorHeader=Error updating Halcyra.<br/>Please click the error "
     u"icon "
     u"({0}) for more information.",
     &M::updateHXComponentsErrorHeaderText},
    {u"$$$/QHXN/Glyphdeck/UpdateHXComponentsHeader=Update pending for Halcyra.<br/>Please click \"Proceed\" "
     u"button "
     u"on the blue bar<br/>above to update & acess the Glyphdeck.",
     &M::updateHXComponentsHeaderText},
    {u"$$$/QHXN/Glyphdeck/LearnMore=Learn More", &M::learnMoreText},
    {u"$$$/QHXN/Glyphdeck/ErrorCode=Error Code:", &M::errorCodeText},
    {nullptr, &M::learnMoreLinkText},  // built from the settings, see learnMoreLinkRequest
    {u"$$$/QHXN/Glyphdeck/UpdateNow=Update Now", &M::updateNowText},
    {u"$$$/QHXN/Glyphdeck/Retry=Retry", &M::retryText},
    {u"$$$/QHXN/Glyphdeck/ProgressPercentage={0}%", &M::progressPercentageText},
};

std::u16string learnMoreLinkRequest() {
    return std::u16string(u"$$$/QHXN/Glyphdeck/LearnMoreLink=") + settings::learnMoreScheme + u"://" +
           settings::learnMoreHost + u"/go/apps_install_hd_error";
}

}  // namespace

bool SerifonMessageManager::initLocalization() {
    logging::panel(logging::kDetail, u"Inside initLocalization");
    std::u16string oneFont =
        localizeData(*this, u"$$$/QHXN/Glyphdeck/FontSyncingOneFont=Activating @#num@# font...");
    std::u16string severalFonts =
        localizeData(*this, u"$$$/QHXN/Glyphdeck/FontSyncing=Activating @#num@# fonts...");
    {
        // The worker reads the two syncing lines during its pass.
        platform::ScopedLock guard(messengerLock);
        fontSyncingOneFontText = std::move(oneFont);
        fontSyncingText = std::move(severalFonts);
    }
    for (const TextRow& row : kDeploymentTexts) {
        this->*row.member =
            localizeData(*this, row.keyAndDefault != nullptr ? row.keyAndDefault : learnMoreLinkRequest());
    }
    return true;
}

void SerifonMessageManager::initErrDlgLocalization() {
    logging::panel(logging::kDetail, u"Inside initErrDlgLocalization");
    for (const TextRow& row : kErrorDialogTexts)
        this->*row.member = localizeData(*this, row.keyAndDefault);
}

}  // namespace glyphdeck
