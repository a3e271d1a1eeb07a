// The screen the UI module shows while the synchronisation package is installed or updated: a plain
// value record, built by the deployment handlers and serialised once.
#pragma once

#include <string>

namespace glyphdeck {

// Every field has an initialiser, so that a designated initialiser may leave it out.
struct DeploymentButton {
    std::u16string text{};
    std::u16string clickHandler{};
};

// Empty texts leave their elements out; the secondary button is shown only beside a primary one.
struct DeploymentScreen {
    std::u16string kind{};  // the deploymentState element: "Waiting", "Progress", "Error"...
    std::u16string header{};
    std::u16string desc{};
    DeploymentButton primary{};
    DeploymentButton secondary{};
    bool showSpinner = false;
    bool showError = false;
    std::u16string hyperlink{};  // clicking it sends the learn-more action
    std::u16string progress{};
};

// The serialised deployment screen message.
std::u16string buildDeploymentScreenXml(const DeploymentScreen& screen);

}  // namespace glyphdeck
