// The tests' way into the panel manager's private state: the manager's one friend outside it. A
// test reads and sets the groups as the handlers would, e.g. internals(manager).view.currentState;
// it takes messengerLock itself where a worker or another thread may run beside it.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <string>

#include "panel/serifon_message_manager.h"

namespace glyphdeck {

class ManagerTestAccess {
  public:
    explicit ManagerTestAccess(SerifonMessageManager& manager)
        : view(manager.view),
          session(manager.session),
          service(manager.service),
          deployment(manager.deployment),
          webLinks(manager.webLinks),
          fontFamilies(manager.fontFamilies),
          locale(manager.locale),
          updatesAllowed(manager.updatesAllowed),
          texts(manager.texts),
          errorDialogTexts(manager.errorDialogTexts),
          localConfigClient(manager.localConfigClient),
          globalMessageHandler(manager.globalMessageHandler),
          cmdCtrClient(manager.wiring ? &manager.wiring->cmdCtrClient : nullptr),
          containerClient(manager.wiring ? &manager.wiring->containerClient : nullptr),
          deploymentStates(manager.deploymentStates) {}

    ViewState& view;
    SyncSession& session;
    AgentService& service;
    DeploymentWorkflow& deployment;
    WebLinkState& webLinks;
    FontFamilyStore& fontFamilies;
    std::u16string& locale;
    std::atomic<bool>& updatesAllowed;
    std::shared_ptr<const PanelTexts>& texts;
    std::shared_ptr<const ErrorDialogTexts>& errorDialogTexts;
    std::shared_ptr<const LocalConfigClient>& localConfigClient;
    std::unique_ptr<GlobalMessageHandler>& globalMessageHandler;
    // What wire() made; null before it.
    const CmdCtrClient* const cmdCtrClient;
    const ContainerClient* const containerClient;
    const std::map<std::u16string, DeploymentState>& deploymentStates;
};

inline ManagerTestAccess internals(SerifonMessageManager& manager) {
    return ManagerTestAccess(manager);
}

inline ManagerTestAccess internals(const SerifonMessageManager& manager) {
    return ManagerTestAccess(const_cast<SerifonMessageManager&>(manager));
}

}  // namespace glyphdeck
