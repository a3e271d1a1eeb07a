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
// The one pin type the deployment screens raise.
inline constexpr const char16_t* kShowBadgePin = u"showBadge";
// The click handlers the deployment screens name; a click comes back as a message of that name.
inline constexpr const char16_t* kRetryUpdateClick = u"OnRetryUpdateButtonClick";
inline constexpr const char16_t* kLearnMoreClick = u"OnLearnMoreLinkClick";

// To the sibling applets.
inline constexpr const char16_t* kInstallApp = u"qhxn.apps.installApp";
inline constexpr const char16_t* kOpenHXRFolder = u"OpenHXRFolder";

// To the command centre: the message types it is to deliver to the panel.
inline constexpr const char16_t* kRegisterMsg = u"QHXN.CmdCntr.registerMsg";

// To the font agent, through the command centre.
inline constexpr const char16_t* kFontsInfoRequest = u"tndl.fonts.FontsInfoRequest";
inline constexpr const char16_t* kUpdatePreferencesRequest = u"tndl.fonts.UpdatePreferencesRequest";
inline constexpr const char16_t* kRetryFontSyncRequest = u"tndl.fonts.RetryFontSyncRequest";
// The analytics event of each font retried.
inline constexpr const char16_t* kRetryEventCode = u"QHXN_FONTS_RETRY";
inline constexpr const char16_t* kNullSubCode = u"NULL_SUB_CODE";
inline constexpr const char16_t* kProductIdParam = u"Product_ID";

// To the related applet.
inline constexpr const char16_t* kShowView = u"ShowView";

// To the preferences module, and the panel's keys there.
inline constexpr const char16_t* kGetValue = u"GetValue";
inline constexpr const char16_t* kSetValue = u"SetValue";
inline constexpr const char16_t* kFontsPrefsAppId = u"com.quorvel.qhx.fonts";
inline constexpr const char16_t* kNotificationsPrefsAppId = u"com.quorvel.qhx.notifications";
inline constexpr const char16_t* kFontSyncKey = u"fontSync";
inline constexpr const char16_t* kShowTrayNotificationsKey = u"fonts.general.showTrayNotifications";
inline constexpr const char16_t* kShowTimelineNotificationsKey = u"fonts.general.showTimelineNotifications";

// The sync setting as the font agent and the fontSync preference write it.
inline constexpr const char16_t* kSyncOn = u"ON";
inline constexpr const char16_t* kSyncOff = u"OFF";

// To another process, through the command centre.
inline constexpr const char16_t* kGetSyncStatusResponse =
    u"qvlproduct.fonts.getKernwellFontsSyncStatusResponse";
inline constexpr const char16_t* kSetSyncStatusResponse =
    u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse";

// To the container.
inline constexpr const char16_t* kIsPanelHidden = u"IsPanelHidden";
inline constexpr const char16_t* kLaunchXAMJumpURL = u"LaunchXAMJumpURL";
inline constexpr const char16_t* kOpenXAMJumpURL = u"OpenXAMJumpURL";
inline constexpr const char16_t* kShowAlertWithList = u"ShowAlertWithList";
// The message the container sends back from the font error dialog.
inline constexpr const char16_t* kErrorDialogCallBack = u"ErrorDialogCallBack";

// Status texts of handler results.
inline constexpr const char16_t* kSuccess = u"Success";
inline constexpr const char16_t* kFailure = u"Failure";
inline constexpr const char16_t* kErrorStatus = u"<error/>";
inline constexpr const char16_t* kUndefined = u"Undefined";
inline constexpr const char16_t* kZero = u"0";

}  // namespace glyphdeck::panel_ids
