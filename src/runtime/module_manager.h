// The module's manager, as the exports reach it. The runtime declares it; the applet that the
// library is built for defines it, so the runtime depends on no applet.
#pragma once

#include "runtime/applet_message_manager.h"

namespace glyphdeck {

// The one manager of the module, created on first use (thread-safe); destroyed at unload.
AppletMessageManager& moduleManager();

}  // namespace glyphdeck
