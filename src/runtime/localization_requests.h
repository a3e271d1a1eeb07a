// Requests to the host's localisation extension: the applet's locale and one localized text per key.
// Each call is one synchronous exchange with the host on the calling thread, never holding the
// manager's state lock; nothing is kept.
#pragma once

#include <string>

#include "runtime/applet_message_manager.h"

namespace glyphdeck {

// The locale text as the host answers it; "en_US" when the answer is empty.
std::u16string getLocaleForApplet(const AppletMessageManager& manager) GD_EXCLUDES(manager.messengerLock);
// The localized text for "key=default", or "Undefined" when the host has none.
std::u16string localizeData(const AppletMessageManager& manager, const std::u16string& keyAndDefault)
    GD_EXCLUDES(manager.messengerLock);

}  // namespace glyphdeck
