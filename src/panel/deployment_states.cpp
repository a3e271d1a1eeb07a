/*
 * Fills the member map deploymentStates, by which event type texts such as "Install-Error" are
 * turned into deployment states; emplace leaves a key that is already present with its old value.
 */
#include "panel/serifon_message_manager.h"

namespace glyphdeck {

void SerifonMessageManager::initDeploymentStates() {
    deploymentStates.emplace(u"Waiting", DeploymentState::Waiting);
    deploymentStates.emplace(u"Install-Start", DeploymentState::InstallStart);
    deploymentStates.emplace(u"Install-Progress", DeploymentState::InstallProgress);
    deploymentStates.emplace(u"Install-Error", DeploymentState::InstallError);
    deploymentStates.emplace(u"Update-Start", DeploymentState::UpdateStart);
    deploymentStates.emplace(u"Update-Progress", DeploymentState::UpdateProgress);
    deploymentStates.emplace(u"Update-Error", DeploymentState::UpdateError);
}

}  // namespace glyphdeck
