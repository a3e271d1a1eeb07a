// The panel manager's state, grouped by concern so that a reset names what it resets. Every group is
// kept under the manager's state lock (see serifon_message_manager.h); the defaults are the state of
// a freshly loaded panel, and of a panel after sign-out where the group is reset there.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>

#include "panel/panel_types.h"
#include "runtime/secret_text.h"

namespace glyphdeck {

// The UI module and the screen it shows. Reset whole on sign-out.
struct ViewState {
    GlyphdeckState currentState = GlyphdeckState::Waiting;
    GlyphdeckState previousState = GlyphdeckState::Waiting;
    bool panelVisible = false;
    bool waitingForFontsInfo = true;
    bool uiInitialized = false;
    ParseCode lastParseCode = ParseCode::NoParseSinceReset;
    bool fontDataChanged = false;
    std::set<std::u16string> uiInstanceIds;
    // Whether the panel was hidden when the sync preference last followed its visibility.
    bool lastHiddenState = false;
};

// The signed-in user's session: the account's context and the sync exchange with the font agent.
// Reset whole on sign-out.
struct SyncSession {
    bool signedIn = false;
    bool syncOff = true;
    bool fontsInfoReceived = false;
    bool fontsLoadingEnabled = false;
    bool glyphdeckEnabled = true;
    DefaultSyncPreference defaultSyncPreference = DefaultSyncPreference::NotYetKnown;
    bool userContextReceived = false;
    bool reapplyStateOnUserContext = true;
    bool prefsUpdateInFlight = false;
    // Other processes' set requests waiting for the font agent's answer, by their request id.
    std::map<std::u16string, PendingSyncStatusRequest> pendingSyncStatusRequests;
};

// The synchronisation service itself; it outlives a sign-out.
struct AgentService {
    bool tandrelRunning = false;
    // The id of every font list request of this process, made on the first one.
    std::u16string sessionRequestId;
};

// The package install and update workflow as the UI module was last shown it.
struct DeploymentWorkflow {
    DeploymentState deploymentState = DeploymentState::None;
    std::u16string lastDeploymentScreen;
    bool freezePanel = false;
};

// The last web link asked for, kept for a retry, and the proxy credentials a jump link may need.
struct WebLinkState {
    LinkKind lastURLClicked = LinkKind::None;
    std::u16string lastFamilyUrl;
    std::u16string lastErrorLinkUrl;
    // Never logged; wiped whenever they change or go.
    SecretText proxyUser;
    SecretText proxyPassword;
};

}  // namespace glyphdeck
