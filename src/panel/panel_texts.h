// The localised texts the panel writes into its screens and dialogs. Each set is fetched whole from
// the localisation service, then published as one immutable snapshot, so a reader never sees a text
// being rewritten.
#pragma once

#include <string>

namespace glyphdeck {

// The syncing lines, the preferences tab's name and the package install and update screens' texts.
struct PanelTexts {
    std::u16string fontSyncingOneFontText;
    std::u16string fontSyncingText;
    std::u16string tabNameText;
    std::u16string checkingForUpdateText;
    std::u16string updateHXComponentsProgressHeaderText;
    std::u16string updateHXComponentsProgressDescText;
    std::u16string updateHXComponentsErrorHeaderText;
    std::u16string updateHXComponentsHeaderText;
    std::u16string learnMoreText;
    std::u16string errorCodeText;
    std::u16string learnMoreLinkText;
    std::u16string updateNowText;
    std::u16string retryText;
    std::u16string progressPercentageText;
};

// The font error dialog's texts.
struct ErrorDialogTexts {
    std::u16string erDlgHeadingText;
    std::u16string erDlgSubHeadingText;
    std::u16string erDlgSyncFailHeadingText;
    std::u16string erDlgSyncFailSubHeadingText;
    std::u16string erDlgMoreInfoText;
    std::u16string erDlgConflictHeadingText;
    std::u16string erDlgConflictSubHeadingText;
    std::u16string erDlgDoneText;
};

}  // namespace glyphdeck
