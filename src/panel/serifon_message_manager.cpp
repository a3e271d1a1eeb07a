#include "panel/serifon_message_manager.h"

#include "runtime/localization_requests.h"
#include "runtime/module_ids.h"
#include "runtime/module_manager.h"

namespace glyphdeck {
namespace {

// The message types the panel asks the command centre to deliver to it.
constexpr const char16_t* kRegisteredMessageTypes[] = {
    u"qhxn.fonts.FontsInfoResponse",
    u"qhxn.fonts.PreferencesResponse",
    u"qhxn.fonts.FontsInfoPush",
    u"qhxn.fonts.RetryFontSyncResponse",
    u"qhxn.fonts.UpdatePreferencesResponse",
    u"qhxn.fonts.getKernwellFontsSyncStatusRequest",
    u"qhxn.fonts.setKernwellFontsSyncStatusRequest",
    u"qhxn.app.UserContextData",
};

// The command centre's parser expects the separator it has always been sent.
constexpr const char16_t* kRegisterSeparator = u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t ";

}  // namespace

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

std::u16string SerifonMessageManager::buildRegisterMsgPayload() {
    std::u16string payload = u"<msgTypes>";
    for (const char16_t* type : kRegisteredMessageTypes) {
        payload += kRegisterSeparator;
        payload += u"<msgType>";
        payload += type;
        payload += u"</msgType>";
    }
    payload += kRegisterSeparator;
    payload += u"</msgTypes>";
    return payload;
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
      cmdCtrClient(&hostFunctions,
                   CmdCtrClientIds{applet.appletID, applet.appletVersion, applet.appletInstanceID}),
      containerClient(ContainerClientIds{ids::kPanelBl, ids::kVersion1, applet.appletInstanceID,
                                         ids::kContainer, u"", ids::kVersion1, u""},
                      &hostFunctions) {}

void SerifonMessageManager::wire(const char16_t* argsXml, const HostInterface* host) {
    AppletMessageManager::initialize(argsXml, host);
    wiring = std::make_unique<const Wiring>(getIdentity());
}

void SerifonMessageManager::startUp() {
    registerHandlers();
    wiring->cmdCtrClient.postMessage(messengerLock, u"QHXN.CmdCntr.registerMsg", buildRegisterMsgPayload(),
                                     u"", u"", u"");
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

std::u16string SerifonMessageManager::currentLocale() {
    platform::ScopedLock guard(messengerLock);
    return locale;
}

}  // namespace glyphdeck
