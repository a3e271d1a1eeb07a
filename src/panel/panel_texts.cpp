#include "glyphdeck_settings.h"
#include "panel/serifon_message_manager.h"
#include "runtime/localization_requests.h"
#include "runtime/log.h"

namespace glyphdeck {
namespace {

template <typename Texts>
struct TextRow {
    const char16_t* keyAndDefault;
    std::u16string Texts::*member;
};

// The error dialog's texts, in the order they are fetched.
const TextRow<ErrorDialogTexts> kErrorDialogTexts[] = {
    {u"$$$/QHXN/ErDlg/Heading=There was a problem activating one or more fonts",
     &ErrorDialogTexts::erDlgHeadingText},
    {u"$$$/QHXN/ErDlg/SubHeading=For more info, click the specific errors below",
     &ErrorDialogTexts::erDlgSubHeadingText},
    {u"$$$/QHXN/ErDlg/SyncFailHeading=There was a problem activating",
     &ErrorDialogTexts::erDlgSyncFailHeadingText},
    {u"$$$/QHXN/ErDlg/SyncFailSubHeading=The font failed to activate.",
     &ErrorDialogTexts::erDlgSyncFailSubHeadingText},
    {u"$$$/QHXN/ErDlg/MoreInfo=More Info", &ErrorDialogTexts::erDlgMoreInfoText},
    {u"$$$/QHXN/ErDlg/ConflictHeading=There was a problem activating",
     &ErrorDialogTexts::erDlgConflictHeadingText},
    {u"$$$/QHXN/ErDlg/ConflictSubHeading=Font named @#name@# is already installed.",
     &ErrorDialogTexts::erDlgConflictSubHeadingText},
    {u"$$$/QHXN/ErDlg/Done=Done", &ErrorDialogTexts::erDlgDoneText},
};

// The syncing lines, then the install and update screens' texts, in the order they are fetched.
const TextRow<PanelTexts> kPanelTexts[] = {
    {u"$$$/QHXN/Glyphdeck/FontSyncingOneFont=Activating @#num@# font...",
     &PanelTexts::fontSyncingOneFontText},
    {u"$$$/QHXN/Glyphdeck/FontSyncing=Activating @#num@# fonts...", &PanelTexts::fontSyncingText},
    {u"$$$/QHXN/Glyphdeck/CheckingForUpdate=Checking for update", &PanelTexts::checkingForUpdateText},
    {u"$$$/QHXN/Glyphdeck/UpdateHXComponentsProgressHeader=Halcyra update in progress",
     &PanelTexts::updateHXComponentsProgressHeaderText},
    {u"$$$/QHXN/Glyphdeck/UpdateHXComponentsProgressDesc=Please wait...",
     &PanelTexts::updateHXComponentsProgressDescText},
    {u"$$$/QHXN/Glyphdeck/UpdateHXComponentsErrorHeader=Error updating Halcyra.<br/>Please click the error "
     u"icon "
     u"({0}) for more information.",
     &PanelTexts::updateHXComponentsErrorHeaderText},
    {u"$$$/QHXN/Glyphdeck/UpdateHXComponentsHeader=Update pending for Halcyra.<br/>Please click \"Proceed\" "
     u"button "
     u"on the blue bar<br/>above to update & acess the Glyphdeck.",
     &PanelTexts::updateHXComponentsHeaderText},
    {u"$$$/QHXN/Glyphdeck/LearnMore=Learn More", &PanelTexts::learnMoreText},
    {u"$$$/QHXN/Glyphdeck/ErrorCode=Error Code:", &PanelTexts::errorCodeText},
    {nullptr, &PanelTexts::learnMoreLinkText},  // built from the settings, see learnMoreLinkRequest
    {u"$$$/QHXN/Glyphdeck/UpdateNow=Update Now", &PanelTexts::updateNowText},
    {u"$$$/QHXN/Glyphdeck/Retry=Retry", &PanelTexts::retryText},
    {u"$$$/QHXN/Glyphdeck/ProgressPercentage={0}%", &PanelTexts::progressPercentageText},
};

std::u16string learnMoreLinkRequest() {
    return std::u16string(u"$$$/QHXN/Glyphdeck/LearnMoreLink=") + settings::learnMoreScheme + u"://" +
           settings::learnMoreHost + u"/go/apps_install_hd_error";
}

}  // namespace

bool SerifonMessageManager::initLocalization() {
    logging::panel(logging::kDetail, u"Inside initLocalization");
    auto fresh = std::make_shared<PanelTexts>();
    for (const TextRow<PanelTexts>& row : kPanelTexts) {
        fresh.get()->*row.member =
            localizeData(*this, row.keyAndDefault != nullptr ? row.keyAndDefault : learnMoreLinkRequest());
    }
    // The tab's name is not fetched here: it carries over from the set current at publishing, so that
    // a name the preferences tab stored during the fetches is kept.
    platform::ScopedLock guard(messengerLock);
    fresh->tabNameText = texts->tabNameText;
    texts = std::move(fresh);
    return true;
}

void SerifonMessageManager::initErrDlgLocalization() {
    logging::panel(logging::kDetail, u"Inside initErrDlgLocalization");
    ErrorDialogTexts fresh;
    for (const TextRow<ErrorDialogTexts>& row : kErrorDialogTexts)
        fresh.*row.member = localizeData(*this, row.keyAndDefault);
    publishErrorDialogTexts(std::move(fresh));
}

std::shared_ptr<const PanelTexts> SerifonMessageManager::currentTexts() {
    platform::ScopedLock guard(messengerLock);
    return texts;
}

void SerifonMessageManager::publishTexts(PanelTexts fresh) {
    auto published = std::make_shared<const PanelTexts>(std::move(fresh));
    platform::ScopedLock guard(messengerLock);
    texts = std::move(published);
}

void SerifonMessageManager::publishErrorDialogTexts(ErrorDialogTexts fresh) {
    auto published = std::make_shared<const ErrorDialogTexts>(std::move(fresh));
    platform::ScopedLock guard(messengerLock);
    errorDialogTexts = std::move(published);
}

}  // namespace glyphdeck
