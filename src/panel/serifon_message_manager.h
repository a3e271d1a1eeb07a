// The panel's one manager object: every handler of the panel is a member operation, and all of the
// panel's state lives here. Created on first use from any thread; destroyed at unload, after its
// worker thread has been stopped and joined.
#pragma once

#include "runtime/applet_message_manager.h"

namespace glyphdeck {

class SerifonMessageManager : public AppletMessageManager {
public:
    static SerifonMessageManager& getInstance();

    SerifonMessageManager();
    ~SerifonMessageManager() override;

    // The panel's start-up; returns 0 in every case.
    int initialize(const char16_t* argsXml, const HostInterface* host) override;
};

}  // namespace glyphdeck
