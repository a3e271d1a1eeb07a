// The panel's small value sets and records shared by several of its concerns.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/applet_message.h"

namespace glyphdeck {

// The state the panel's main screen is chosen from.
enum GlyphdeckState : int32_t {
    Waiting = 0,
    Welcome = 1,
    Synced = 2,
    SyncOff = 3,
    DefaultSyncOff = 4,
};

// The install or update activity of the synchronisation package.
enum class DeploymentState : int32_t {
    Waiting = 0,
    InstallStart = 1,
    InstallProgress = 2,
    InstallError = 3,
    UpdateStart = 4,
    UpdateError = 5,
    UpdateProgress = 6,
    None = 7,
};

// The last web link the user asked for.
enum class LinkKind : int32_t {
    BrowseFonts = 0,
    GetMoreFonts = 1,
    ManageFonts = 2,
    FontFamilyPage = 3,
    ErrorDialogLink = 4,
    FooterLink = 6,
    None = 8,
};

// Values of defaultSyncPreference.
inline constexpr int32_t kDefaultSyncOn = 0;
inline constexpr int32_t kDefaultSyncOff = 1;
inline constexpr int32_t kNoDefaultSyncPending = 9999;

// lastParseCode before the first font message is parsed and after a view or sign-out reset.
inline constexpr int32_t kNoParseSinceReset = 4;

// What the screen shown to the UI module is chosen from.
struct ShownState {
    bool initialized = false;
    bool enabled = false;
    GlyphdeckState state = Waiting;
};

// The two preferences the panel reads from the preferences module.
struct PrefsData {
    bool fontSyncOn = false;
    bool showTrayNotifications = false;
};

// Another process's set request waiting for the font agent's answer.
struct PendingSyncStatusRequest {
    std::u16string syncValue;  // "ON" or "OFF"
    AppletMessage requestMessage;
};

}  // namespace glyphdeck
