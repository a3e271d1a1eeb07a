// Requests to the host's localisation extension: the applet's locale and one localized text per key.
// Each call is one synchronous exchange with the host on the calling thread; nothing is kept.
#pragma once

#include <string>

namespace glyphdeck {

class AppletMessageManager;

// The locale text as the host answers it; "en_US" when the answer is empty.
std::u16string getLocaleForApplet(const AppletMessageManager& manager);
// The localized text for "key=default", or "Undefined" when the host has none.
std::u16string localizeData(const AppletMessageManager& manager, const std::u16string& keyAndDefault);

}  // namespace glyphdeck
