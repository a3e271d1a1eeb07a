// The panel's small value sets and records shared by several of its concerns.
#pragma once

#include <cstdint>
#include <string>

#include "runtime/applet_message.h"

namespace glyphdeck {

// The state the panel's main screen is chosen from.
enum class GlyphdeckState : int32_t {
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

// The account's default for font sync, until the font agent has answered a sync on or off request;
// NotYetKnown leaves the decision to the user's stored preference.
enum class DefaultSyncPreference : int32_t {
    On = 0,
    Off = 1,
    NotYetKnown = 9999,
};

// The result of reading a font message into the fonts model. The last failure status met wins;
// NoParseSinceReset is never a parse's result, only what the view holds before the first one and
// after a view or sign-out reset.
enum class ParseCode : int32_t {
    NothingParsed = 0,
    ConflictMet = 1,
    DownloadFailedMet = 2,
    FontsParsed = 3,
    NoParseSinceReset = 4,
};

// Which font message is read: a push of single changes or the whole font list.
enum class FontMessageKind : int32_t {
    Push = 0,
    FontsInfo = 1,
};

// Whether a preference is the application's own or global (the request then says so).
enum class PreferenceScope { app, global };

// What the screen shown to the UI module is chosen from.
struct ShownState {
    bool initialized = false;
    bool enabled = false;
    GlyphdeckState state = GlyphdeckState::Waiting;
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
