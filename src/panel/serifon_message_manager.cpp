#include "panel/serifon_message_manager.h"

#include "panel/panel_vocabulary.h"
#include "runtime/localization_requests.h"
#include "runtime/module_ids.h"
#include "runtime/module_manager.h"

namespace glyphdeck {

SerifonMessageManager& SerifonMessageManager::getInstance() {
    static SerifonMessageManager instance;
    return instance;
}

AppletMessageManager& moduleManager() {
    return SerifonMessageManager::getInstance();
}

SerifonMessageManager::SerifonMessageManager(WorkerTiming timing)
    : globalMessageHandler(std::make_unique<GlobalMessageHandler>(*this, timing)) {}

SerifonMessageManager::~SerifonMessageManager() {
    // The worker reads the members below; it must be gone before any of them, however long the host
    // call it may be in takes.
    globalMessageHandler.reset();
}

int SerifonMessageManager::initialize(const char16_t* argsXml, const HostInterface* host) {
    wire(argsXml, host);
    startUp();
    return 0;
}

int SerifonMessageManager::finalize() {
    globalMessageHandler->stop();
    return AppletMessageManager::finalize();
}

SerifonMessageManager::Wiring::Wiring(const AppletIdentity& applet)
    : hostFunctions(applet.hostFunctions),
      cmdCtrClient(&hostFunctions, {.senderId = applet.appletID,
                                    .senderVersion = applet.appletVersion,
                                    .senderInstanceId = applet.appletInstanceID}),
      containerClient({.senderId = ids::kPanelBl,
                       .senderVersion = ids::kVersion1,
                       .senderInstanceId = applet.appletInstanceID,
                       .receiverId = ids::kContainer,
                       .receiverVersion = ids::kVersion1},
                      &hostFunctions) {}

void SerifonMessageManager::wire(const char16_t* argsXml, const HostInterface* host) {
    AppletMessageManager::initialize(argsXml, host);
    wiring = std::make_unique<const Wiring>(getIdentity());
}

void SerifonMessageManager::startUp() {
    registerHandlers();
    wiring->cmdCtrClient.postMessage(messengerLock, panel_ids::kRegisterMsg, buildRegisterMsgPayload());
    std::unique_ptr<LocalConfigClient> configuration;
    initLocalConfig(*this, configuration);
    {
        platform::ScopedLock guard(messengerLock);
        localConfigClient = std::move(configuration);
    }
    initLocalization();
    std::u16string fetchedLocale = getLocaleForApplet(*this);
    {
        platform::ScopedLock guard(messengerLock);
        locale = std::move(fetchedLocale);
    }
    globalMessageHandler->start();
}

std::shared_ptr<const LocalConfigClient> SerifonMessageManager::currentLocalConfig() {
    platform::ScopedLock guard(messengerLock);
    return localConfigClient;
}

}  // namespace glyphdeck
