// The panel's one manager object: every handler of the panel is a member operation, and all of the
// panel's state lives here. Created on first use from any thread; destroyed at unload, after its
// worker thread has been stopped and joined.
//
// Thread rule: handlers run on host threads, the UI update worker on its own. Every host-thread
// change of the fonts model or of a member a worker pass reads (the two states, waitingForFontsInfo,
// lastParseCode, fontDataChanged, uiInstanceIds, the syncing texts, glyphdeckEnabled,
// defaultSyncPreference, uiInitialized) is made holding messengerLock, and every reader of the fonts
// model holds it. A host thread never holds it across a request to the host; the worker does, for
// its whole pass. updatesAllowed and the worker's mark and run state are atomic.
#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "panel/font_model.h"
#include "panel/panel_types.h"
#include "panel/ui_update_worker.h"
#include "platform/reentrant_lock.h"
#include "runtime/applet_message_manager.h"
#include "runtime/cmd_ctr_client.h"
#include "runtime/container_client.h"
#include "runtime/local_config_client.h"

namespace glyphdeck {

class SerifonMessageManager : public AppletMessageManager {
  public:
    // The one manager, created on first use (thread-safe); destroyed at unload.
    static SerifonMessageManager& getInstance();

    // Tests construct their own managers; the library uses getInstance.
    explicit SerifonMessageManager(WorkerTiming timing = WorkerTiming::fromEnvironment());
    ~SerifonMessageManager() override;

    // The panel's start-up; returns 0 in every case.
    int initialize(const char16_t* argsXml, const HostInterface* host) override;

    // --- Start-up (serifon_message_manager.cpp, handler_table.cpp)
    void registerHandlers();
    static std::u16string buildRegisterMsgPayload();

    // --- Font agent protocol (font_agent_protocol.cpp)
    AnswerResult FontsInfoResponse(const std::u16string& payload);
    AnswerResult FontsInfoPush(const std::u16string& payload);
    AnswerResult RetryFontSyncResponse(const std::u16string& payload);
    // Asks the font agent for the whole font list, under the session's one request id; nothing while
    // no UI instance is registered. REQUIRES: not messengerLock (it posts).
    void sendFontsInfoRequest();
    // One retry request and one analytics event per font id, in id order. failedFonts must not be a
    // family's own map in the store: copy it under the lock. REQUIRES: not messengerLock.
    void retryFontSync(const std::map<std::u16string, std::u16string>& failedFonts);
    // Parses text and reads it into the fonts model under messengerLock (mode 1 a serialised fontsInfo
    // element, mode 0 a push payload); sets lastParseCode, fontDataChanged and waitingForFontsInfo.
    void handleVexliteMessage(const std::u16string& text, int mode);
    // Reads the fonts of text into the model and returns the parse code (0 to 3); 0 for empty or
    // malformed text or another mode. Takes messengerLock.
    int parseFontsInfo(const std::u16string& text, int mode);

    // --- Panel state machine (panel_state.cpp)
    // REQUIRES: messengerLock (reads the fonts model).
    bool getGlyphdeckState();
    void updateUIState();
    void sendSwitchScreen(const std::u16string& screen);
    bool isPanelUIHidden();

    // --- Localized texts (panel_texts.cpp)
    bool initLocalization();
    void initErrDlgLocalization();

    // --- Screen content (screen_content.cpp)
    void buildUIInitData(std::u16string& out);
    // REQUIRES: messengerLock. Worker pass only.
    void updateFontView(FontFamilyStore& store);

    // --- UI update worker (ui_update_worker.cpp)
    AnswerResult ShuttingDown(const std::u16string& payload);

    // --- UI lifecycle (ui_lifecycle.cpp)
    AnswerResult Init(const AppletMessage& message);
    AnswerResult OnUIQuit(const AppletMessage& message);
    AnswerResult ShowView(const std::u16string& payload);
    // Puts a reloaded UI module back to the panel's starting view state, then re-applies the sync
    // preference.
    void resetFlagsOnReload();

    // --- Account and service lifecycle (account_lifecycle.cpp)
    AnswerResult SignInComplete(const std::u16string& payload);
    AnswerResult SigningOut(const AppletMessage& message);
    AnswerResult tandrelLaunched(const std::u16string& payload);
    AnswerResult tandrelTerminated(const std::u16string& payload);
    // Re-sends the sync setting to a freshly started font agent; its answer is ignored.
    void handleOfflineMode();

    // --- Preference store (preference_store.cpp)
    // One synchronous request to the preferences module each, on the calling thread; no lock, no
    // member touched. The result is the host's answer as it came ("Failed" when the request could
    // not be built), which for a read is the stored value or the default.
    std::u16string setPreference(const std::u16string& appId, const std::u16string& key,
                                 const std::u16string& value, bool global);
    std::u16string getPreference(const std::u16string& appId, const std::u16string& key,
                                 const std::u16string& defaultValue, bool global);
    // Two reads; a sync preference the user never chose counts as on.
    void GetPrefsData(PrefsData& prefs);

    // --- Sync on/off and the preference update exchange (sync_switch.cpp)
    // The ids of the panel's own update requests; an answer carrying any other id answers another
    // process's set request.
    static constexpr const char16_t* syncOnRequestId = u"4172-0385-6690-1001";
    static constexpr const char16_t* syncOffRequestId = u"4172-0385-6690-1002";
    static constexpr const char16_t* offlineModeRequestId = u"4172-0385-6690-1003";
    AnswerResult UpdatePreferencesResponse(const std::u16string& payload);
    // Shows the Waiting screen at once; the agent's answer decides the rest.
    void SyncOn();
    // Changes nothing until the agent's answer arrives.
    void SyncOff();
    // Posts the request to the font agent; nothing waits for its answer. syncStatus is "ON" or "OFF".
    void sendUpdatePreferencesRequest(const std::u16string& syncStatus, const std::u16string& requestId);
    void handleUpdatePreferencesResponse(const std::u16string& payload);

    // --- Font-sync status replies (sync_status_replies.cpp)
    // Replies to another process's set request, success or a failure with the current error state.
    void sendSetKernwellFontsSyncStatusResponse(bool success, const std::u16string& requestId,
                                                const AppletMessage& request);
    // request-id, status "failure" and the error element: the failure form of either reply.
    std::u16string buildSyncStatusFailureReply(const std::u16string& requestId);
    // Posts reply through the command centre to the process that sent request.
    void postSyncStatusReply(const std::u16string& name, const std::u16string& reply,
                             const AppletMessage& request);
    // Why the panel cannot serve a status request right now; may ask the container twice.
    std::u16string getGlyphdeckErrorState();

    // --- User context and feature flags (user_context.cpp)
    AnswerResult UserContextData(const std::u16string& payload);

    // --- Deployment states and screens (deployment_screens.cpp)
    AnswerResult InitSyncWorkflow(const AppletMessage& message);
    AnswerResult FinalizeSyncWorkflow(const AppletMessage& message);
    void initDeploymentStates();
    // Builds the deployment screen message into lastDeploymentScreen and logs it; sends nothing.
    // Empty texts leave their elements out; the secondary button needs a primary one.
    void ShowSyncPackageInstallUpdateErrorScreen(
        const std::u16string& kind, const std::u16string& header, const std::u16string& desc,
        const std::u16string& primaryButtonText, const std::u16string& primaryButtonClickHandler,
        const std::u16string& secondaryButtonText, const std::u16string& secondaryButtonClickHandler,
        bool showSpinner, bool showError, const std::u16string& hyperlink, const std::u16string& progress);
    // The AutoUpdate screen (spinner, no buttons) into lastDeploymentScreen.
    void showAutoUpdateScreen();
    // Sends lastDeploymentScreen to the UI module unless it is empty, registered view or not.
    void sendDeploymentScreen();
    // Re-issues the pin, badge and screen of deploymentState for a UI module that has just started.
    void refreshDeploymentScreen();

    // --- Deployment actions, pins and badges (deployment_actions.cpp)
    AnswerResult OnRetryUpdateButtonClick(const std::u16string& payload);
    AnswerResult OnOpenFolderButtonClick(const std::u16string& payload);
    AnswerResult OnLearnMoreLinkClick(const std::u16string& payload);
    // Asks the UI module to show or hide a pin; a pin is shown only while the panel is not visible.
    void setPinStatus(const std::u16string& pinType, bool show);
    // Shows the pin and, while the panel is not visible, the tray badge ("showBadge") or error icon.
    void showNotificationIcon(const std::u16string& pinType);
    // Hides the "showBadge" pin and puts the tray icon back to normal, visible panel or not.
    void clearNotificationIcon();

    // --- Applying the sync preference (sync_preference.cpp)
    // Once the service runs, the user is signed in, the user context has arrived and the panel is
    // shown: the account's default decides sync on or off, else the user's stored preference.
    void updateFontsStateBasedOnPref();
    // While the user's sync preference is on: sync off when the panel became hidden, on when it
    // became visible again.
    void updateFontsStateBasedOnAPS();

    // --- Members, in the order of the panel's state table.
    GlyphdeckState currentState = Waiting;
    GlyphdeckState previousState = Waiting;
    std::u16string sessionRequestId;
    bool panelVisible = false;
    bool syncOff = true;
    bool fontsInfoReceived = false;
    bool waitingForFontsInfo = true;
    bool signedIn = false;
    bool fontsLoadingEnabled = false;
    bool glyphdeckEnabled = true;
    bool uiInitialized = false;
    int32_t defaultSyncPreference = kNoDefaultSyncPending;
    std::unique_ptr<ContainerClient> containerClient;
    std::atomic<bool> updatesAllowed{true};
    bool tandrelRunning = false;
    std::u16string locale;
    std::u16string tabNameText;
    std::u16string erDlgHeadingText;
    std::u16string erDlgSubHeadingText;
    std::u16string erDlgSyncFailHeadingText;
    std::u16string erDlgSyncFailSubHeadingText;
    std::u16string erDlgMoreInfoText;
    std::u16string erDlgConflictHeadingText;
    std::u16string erDlgConflictSubHeadingText;
    std::u16string erDlgDoneText;
    std::u16string fontSyncingOneFontText;
    std::u16string fontSyncingText;
    std::map<std::u16string, DeploymentState> deploymentStates;
    std::u16string lastDeploymentScreen;
    DeploymentState deploymentState = DeploymentState::None;
    bool freezePanel = false;
    std::map<std::u16string, PendingSyncStatusRequest> pendingSyncStatusRequests;
    platform::ReentrantLock messengerLock;
    bool userContextReceived = false;
    bool reapplyStateOnUserContext = true;
    int32_t lastParseCode = 4;
    bool fontDataChanged = false;
    std::unique_ptr<CmdCtrClient> cmdCtrClient;
    std::unique_ptr<GlobalMessageHandler> globalMessageHandler;
    std::unique_ptr<LocalConfigClient> localConfigClient;
    LinkKind lastURLClicked = LinkKind::None;
    std::u16string lastFamilyUrl;
    std::u16string lastErrorLinkUrl;
    std::u16string proxyUser;
    std::u16string proxyPassword;  // never logged
    std::u16string checkingForUpdateText;
    std::u16string updateHXComponentsProgressHeaderText;
    std::u16string updateHXComponentsProgressDescText;
    std::u16string updateHXComponentsErrorHeaderText;
    std::u16string updateHXComponentsHeaderText;
    std::u16string learnMoreText;
    std::u16string errorCodeText;
    std::u16string learnMoreLinkText;
    std::u16string updateNowText;
    std::u16string retryText;
    std::u16string progressPercentageText;
    std::set<std::u16string> uiInstanceIds;
    bool prefsUpdateInFlight = false;
    bool lastHiddenState = false;
};

}  // namespace glyphdeck
