// Module ids and message names of the host's modules that the runtime addresses. The panel's own
// vocabulary lives in panel/panel_vocabulary.h.
#pragma once

namespace glyphdeck::ids {

inline constexpr const char16_t* kVersion1 = u"1.0";
inline constexpr const char16_t* kPanelBl = u"Glyphdeck_BL";
inline constexpr const char16_t* kContainer = u"Z4Container_BL";
inline constexpr const char16_t* kPrefs = u"Z4Prefs_CoreExt";
inline constexpr const char16_t* kAnalytics = u"Analytics_CoreExt";
inline constexpr const char16_t* kLocManager = u"LocManager_CoreExt";
inline constexpr const char16_t* kTandrel = u"TNDL";

// Receiver types of a message record.
inline constexpr const char16_t* kCoreReceiver = u"Core";
inline constexpr const char16_t* kContainerReceiver = u"Container";
inline constexpr const char16_t* kProcessExeReceiver = u"ProcessExe";
inline constexpr const char16_t* kAppletReceiver = u"Applet";
inline constexpr const char16_t* kCmdCtrReceiver = u"CmdCtr";

// To the host core.
inline constexpr const char16_t* kGetAppletRelation = u"GetAppletRelation";
// To the localisation manager.
inline constexpr const char16_t* kGetLocaleForApplet = u"GetLocaleForApplet";
inline constexpr const char16_t* kLocalizeData = u"LocalizeData";
// To the preferences module.
inline constexpr const char16_t* kGetLocalConfigXmlPath = u"GetLocalConfigXmlPath";
// To the container.
inline constexpr const char16_t* kShowProxyDialog = u"ShowProxyDialog";
inline constexpr const char16_t* kChangeNotificationIcon = u"ChangeNotificationIcon";
// To the analytics module.
inline constexpr const char16_t* kUmrSendEvent = u"qhxn.analytics.umr.sendEvent";
inline constexpr const char16_t* kIngestSendEvent = u"qhxn.analytics.ingest.sendEvent";

}  // namespace glyphdeck::ids
