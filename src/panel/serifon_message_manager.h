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
    void sendFontsInfoRequest();
    void retryFontSync(const std::map<std::u16string, std::u16string>& failedFonts);
    void handleVexliteMessage(const std::u16string& text, int mode);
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

    // --- Account and service lifecycle (account_lifecycle.cpp)
    AnswerResult SignInComplete(const std::u16string& payload);
    AnswerResult SigningOut(const AppletMessage& message);
    AnswerResult tandrelLaunched(const std::u16string& payload);
    AnswerResult tandrelTerminated(const std::u16string& payload);

    // --- Preference store (preference_store.cpp)

    // --- Sync on/off and the preference update exchange (sync_switch.cpp)
    AnswerResult UpdatePreferencesResponse(const std::u16string& payload);

    // --- User context and feature flags (user_context.cpp)
    AnswerResult UserContextData(const std::u16string& payload);

    // --- Deployment states and screens (deployment_screens.cpp)
    AnswerResult InitSyncWorkflow(const AppletMessage& message);
    AnswerResult FinalizeSyncWorkflow(const AppletMessage& message);
    void initDeploymentStates();

    // --- Deployment actions, pins and badges (deployment_actions.cpp)
    AnswerResult OnRetryUpdateButtonClick(const std::u16string& payload);
    AnswerResult OnOpenFolderButtonClick(const std::u16string& payload);
    AnswerResult OnLearnMoreLinkClick(const std::u16string& payload);

    // --- Applying the sync preference (sync_preference.cpp)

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
