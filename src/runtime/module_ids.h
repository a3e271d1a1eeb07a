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

inline constexpr const char16_t* kUmrSendEvent = u"qhxn.analytics.umr.sendEvent";
inline constexpr const char16_t* kIngestSendEvent = u"qhxn.analytics.ingest.sendEvent";

}  // namespace glyphdeck::ids
