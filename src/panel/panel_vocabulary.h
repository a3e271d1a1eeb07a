// Module ids and outgoing message names of the panel, in one place.
#pragma once

namespace glyphdeck::panel_ids {

inline constexpr const char16_t* kUi = u"Glyphdeck_UI";
inline constexpr const char16_t* kUiVersion = u"1.0";
inline constexpr const char16_t* kCrateleaf = u"Crateleaf_BL";
inline constexpr const char16_t* kLaunchery = u"Launchery_BL";
inline constexpr const char16_t* kDocklet = u"Docklet_BL";

// To the UI module.
inline constexpr const char16_t* kInit = u"INIT";
inline constexpr const char16_t* kSwitchScreen = u"SWITCH_SCREEN";
inline constexpr const char16_t* kUpdateSyncedScreen = u"UPDATE_SYNCED_SCREEN";
inline constexpr const char16_t* kSignOut = u"SIGNOUT";
inline constexpr const char16_t* kShowingPreferences = u"ShowingPreferences";
inline constexpr const char16_t* kHideCurrentScreen = u"HideCurrentScreen";
inline constexpr const char16_t* kShowDeploymentErrorScreen = u"ShowSyncPackageInstallUpdateErrorScreen";
inline constexpr const char16_t* kSetPinStatus = u"SetPinStatus";

// To the font agent, through the command centre.
inline constexpr const char16_t* kFontsInfoRequest = u"tndl.fonts.FontsInfoRequest";
inline constexpr const char16_t* kUpdatePreferencesRequest = u"tndl.fonts.UpdatePreferencesRequest";
inline constexpr const char16_t* kRetryFontSyncRequest = u"tndl.fonts.RetryFontSyncRequest";

// To the container.
inline constexpr const char16_t* kIsPanelHidden = u"IsPanelHidden";

// Status texts of handler results.
inline constexpr const char16_t* kSuccess = u"Success";
inline constexpr const char16_t* kFailure = u"Failure";
inline constexpr const char16_t* kErrorStatus = u"<error/>";
inline constexpr const char16_t* kUndefined = u"Undefined";

}  // namespace glyphdeck::panel_ids
