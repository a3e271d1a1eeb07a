// The log sink every line of the library goes through: (level, "SerifonBL", tag, "", function name,
// format, arguments) to the host's log function, skipped while the host gave none. Formats are
// printf-style with %s for a UTF-16 text and %d for an int. No line may carry a credential.
#pragma once

#include <string>

#include "runtime/host_link.h"

namespace glyphdeck::logging {

enum Level : int { kDetail = 10, kWarning = 20, kInfo = 30, kFontFailure = 50 };

inline constexpr const char16_t* kModule = u"SerifonBL";
inline constexpr const char16_t* kPanelTag = u"GLYPHDECK";
inline constexpr const char16_t* kUiTag = u"Glyphdeck_BL";
inline constexpr const char16_t* kDispatchTag = u"AppletMessageManager";
inline constexpr const char16_t* kNoTag = u"";

inline const char16_t* logArg(const std::u16string& text) {
    return text.c_str();
}
inline const char16_t* logArg(const char16_t* text) {
    return text;
}
inline int logArg(int value) {
    return value;
}

template <typename... Args>
void write(int level, const char16_t* tag, const char16_t* functionName, const char16_t* format,
           const Args&... args) {
    if (HostLogFn log = hostLog())
        log(level, kModule, tag, u"", functionName, format, logArg(args)...);
}

// A line of the panel's logic: tag "GLYPHDECK", no function name.
template <typename... Args>
void panel(int level, const char16_t* format, const Args&... args) {
    write(level, kPanelTag, u"", format, args...);
}

}  // namespace glyphdeck::logging
