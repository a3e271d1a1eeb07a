#include "panel/serifon_message_manager.h"

namespace glyphdeck {

SerifonMessageManager& SerifonMessageManager::getInstance() {
    static SerifonMessageManager instance;
    return instance;
}

SerifonMessageManager::SerifonMessageManager() = default;

SerifonMessageManager::~SerifonMessageManager() = default;

int SerifonMessageManager::initialize(const char16_t* argsXml, const HostInterface* host) {
    AppletMessageManager::initialize(argsXml, host);
    return 0;
}

}  // namespace glyphdeck
