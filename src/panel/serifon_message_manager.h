// The panel's one manager object: every handler of the panel is a member operation, and all of the
// panel's state lives here. Created on first use from any thread; destroyed at unload, after its
// worker thread has been stopped and joined.
//
// Thread rule: handlers run on host threads, possibly several at once; the UI update worker runs on
// its own. Each member below says its kind (wired, guarded by messengerLock, atomic, snapshot or
// self-guarded), and clang's thread-safety analysis checks the guarded ones. A host thread never
// holds messengerLock across a call to the host: functions that post from a host thread are
// GD_EXCLUDES(messengerLock), as are every send of the base and every request of the clients. The
// worker holds it for its whole pass, sends included; those sends go through faces of their own that
// require it (showScreenHoldingLock, sendToAppletHoldingLock, changeNotificationIconHoldingLock).
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "panel/deployment_screen.h"
#include "panel/font_model.h"
#include "panel/intake_storage.h"
#include "panel/manager_state.h"
#include "panel/panel_texts.h"
#include "panel/panel_types.h"
#include "panel/ui_update_worker.h"
#include "platform/reentrant_lock.h"
#include "runtime/applet_message_manager.h"
#include "runtime/cmd_ctr_client.h"
#include "runtime/container_client.h"
#include "runtime/local_config_client.h"

namespace glyphdeck {

class XmlDocument;
struct FixedWebPage;
enum class FontTextReading;

class SerifonMessageManager : public AppletMessageManager {
  public:
    // The one manager, created on first use (thread-safe); destroyed at unload.
    static SerifonMessageManager& getInstance();

    // Tests construct their own managers; the library uses getInstance.
    explicit SerifonMessageManager(WorkerTiming timing = WorkerTiming::fromEnvironment());
    ~SerifonMessageManager() override;

    // The panel's start-up: wire, then startUp; returns 0 in every case.
    int initialize(const char16_t* argsXml, const HostInterface* host) override GD_EXCLUDES(messengerLock);
    // Stops the worker as "ShuttingDown" does, so that the library calls the host no more of its own
    // accord (handlers still answer on the caller's thread), then empties the instance table. Returns 0.
    int finalize() override GD_EXCLUDES(messengerLock);
    // Identity, host functions, clients and tables; asks the host nothing, starts no thread.
    void wire(const char16_t* argsXml, const HostInterface* host);
    // Registration, configuration, texts and locale (each a request to the host), then the worker.
    void startUp() GD_EXCLUDES(messengerLock);

    // --- Start-up (serifon_message_manager.cpp, handler_table.cpp)
    // Publishes the handler tables with the panel's registrations, all in one step.
    void registerHandlers();
    static std::u16string buildRegisterMsgPayload();

    // --- Font agent protocol (font_agent_protocol.cpp)
    // Answers "Success", whatever the payload: even an empty or malformed one counts as the list.
    AnswerResult FontsInfoResponse(std::u16string_view payload) GD_EXCLUDES(messengerLock);
    // Answers "Success", whatever the payload.
    AnswerResult FontsInfoPush(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    // Answers "Success" and reads nothing.
    AnswerResult RetryFontSyncResponse(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    // Asks the font agent for the whole font list, under the session's one request id; nothing while
    // no UI instance is registered.
    void sendFontsInfoRequest() GD_EXCLUDES(messengerLock);
    // One retry request and one analytics event per font id, in id order. failedFonts must not be a
    // family's own map in the store: copy it under the lock.
    void retryFontSync(const std::map<std::u16string, std::u16string>& failedFonts)
        GD_EXCLUDES(messengerLock);
    // Parses text and reads it into the fonts model under messengerLock (FontsInfo a serialised
    // fontsInfo element, Push a push payload); sets lastParseCode, fontDataChanged and
    // waitingForFontsInfo.
    void handleVexliteMessage(const std::u16string& text, FontMessageKind kind) GD_EXCLUDES(messengerLock);
    // Reads the fonts of text into the model and returns the parse code; NothingParsed for empty or
    // malformed text or a kind without a name. Takes messengerLock.
    ParseCode parseFontsInfo(const std::u16string& text, FontMessageKind kind) GD_EXCLUDES(messengerLock);

    // --- Panel state machine (panel_state.cpp)
    // Re-evaluates currentState from the view, the session and the fonts model; false (state kept)
    // while no UI instance is registered.
    bool getGlyphdeckState() GD_REQUIRES(messengerLock);
    // Sends the screen of the current state to an initialised UI module.
    void updateUIState() GD_EXCLUDES(messengerLock);
    // What updateUIState decides from, read in one step.
    ShownState shownState() GD_REQUIRES(messengerLock);
    // Sends the screen of shown, from a host thread; the worker's pass, holding the lock, sends it
    // with showScreenHoldingLock.
    void showScreen(const ShownState& shown) GD_EXCLUDES(messengerLock);
    void showScreenHoldingLock(const ShownState& shown) GD_REQUIRES(messengerLock);
    // The "SWITCHSCREEN" payload of shown, its lines logged; nothing for a UI module not initialised
    // or a state without a screen. Sends nothing.
    static std::optional<std::u16string> switchScreenPayload(const ShownState& shown);
    bool isPanelUIHidden() GD_EXCLUDES(messengerLock);

    // --- Localized texts (panel_texts.cpp)
    bool initLocalization() GD_EXCLUDES(messengerLock);
    void initErrDlgLocalization() GD_EXCLUDES(messengerLock);

    // --- Screen content (screen_content.cpp)
    void buildUIInitData(std::u16string& out) GD_EXCLUDES(messengerLock);
    // Worker pass only: it sends the tray icon and the synced screen while holding the lock.
    void updateFontView(FontFamilyStore& store) GD_REQUIRES(messengerLock);

    // --- UI update worker (ui_update_worker.cpp)
    // Answers "Success" once the worker is told to stop.
    AnswerResult ShuttingDown(const std::u16string& payload) GD_EXCLUDES(messengerLock);

    // --- UI lifecycle (ui_lifecycle.cpp)
    // Answers "<error/>" for a payload that does not parse (nothing changes), else "Success".
    AnswerResult Init(const AppletMessage& message) GD_EXCLUDES(messengerLock);
    // Answers "0", always.
    AnswerResult OnUIQuit(const AppletMessage& message) GD_EXCLUDES(messengerLock);
    // Answers "<error/>" for a payload it cannot read, else "Success" (also without isvisible).
    AnswerResult ShowView(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    // What a UI module that starts or quits leaves behind: not visible, nothing parsed for it, no
    // preference update awaited, no retry back-off.
    void forgetUiModuleView() GD_REQUIRES(messengerLock);
    // Puts a reloaded UI module back to the panel's starting view state, then re-applies the sync
    // preference.
    void resetFlagsOnReload() GD_EXCLUDES(messengerLock);

    // --- Account and service lifecycle (account_lifecycle.cpp)
    // Answers "Success", always; the payload is read where the host holds it (it carries credentials).
    AnswerResult SignInComplete(std::u16string_view payload) GD_EXCLUDES(messengerLock);
    // Answers "Success", always.
    AnswerResult SigningOut(const AppletMessage& message) GD_EXCLUDES(messengerLock);
    // Answers "Success", always.
    AnswerResult tandrelLaunched(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    // Answers "Success", always.
    AnswerResult tandrelTerminated(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    // Re-sends the sync setting to a freshly started font agent; its answer is ignored.
    void handleOfflineMode() GD_EXCLUDES(messengerLock);

    // --- Preference store (preference_store.cpp)
    // One synchronous request to the preferences module each, on the calling thread; no lock, no
    // member touched. The result is the host's answer as it came ("Failed" when the request could
    // not be built), which for a read is the stored value or the default.
    std::u16string setPreference(const std::u16string& appId, const std::u16string& key,
                                 const std::u16string& value, PreferenceScope scope)
        GD_EXCLUDES(messengerLock);
    std::u16string getPreference(const std::u16string& appId, const std::u16string& key,
                                 const std::u16string& defaultValue, PreferenceScope scope)
        GD_EXCLUDES(messengerLock);
    // Two reads; a sync preference the user never chose counts as on.
    void GetPrefsData(PrefsData& prefs) GD_EXCLUDES(messengerLock);

    // --- Sync on/off and the preference update exchange (sync_switch.cpp)
    // The ids of the panel's own update requests; an answer carrying any other id answers another
    // process's set request.
    static constexpr const char16_t* syncOnRequestId = u"4172-0385-6690-1001";
    static constexpr const char16_t* syncOffRequestId = u"4172-0385-6690-1002";
    static constexpr const char16_t* offlineModeRequestId = u"4172-0385-6690-1003";
    // Answers "Success", whatever the payload, after handling the agent's answer.
    AnswerResult UpdatePreferencesResponse(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    // Shows the Waiting screen at once; the agent's answer decides the rest.
    void SyncOn() GD_EXCLUDES(messengerLock);
    // Changes nothing until the agent's answer arrives.
    void SyncOff() GD_EXCLUDES(messengerLock);
    // The state while sync is being turned on: Waiting, shown as soon as the caller can, and the font
    // list awaited. Returns whether a view is registered to show it.
    bool enterWaitingForSyncOn() GD_REQUIRES(messengerLock);
    // Posts the request to the font agent; nothing waits for its answer. syncStatus is "ON" or "OFF".
    void sendUpdatePreferencesRequest(const std::u16string& syncStatus, const std::u16string& requestId)
        GD_EXCLUDES(messengerLock);
    void handleUpdatePreferencesResponse(const std::u16string& payload) GD_EXCLUDES(messengerLock);

    // --- Font-sync status service for other processes (sync_status_requests.cpp)
    // The requester hears the outcome in a reply; the answer only says whether the request was read.
    // Answers "Failure" (nothing posted) for a payload not parsed or without request id, else "Success".
    AnswerResult getKernwellFontsSyncStatusRequest(const AppletMessage& message) GD_EXCLUDES(messengerLock);
    // Answers "Failure" (nothing posted) as get does, or for a sync value not "on" or "off"; else "Success".
    AnswerResult setKernwellFontsSyncStatusRequest(const AppletMessage& message) GD_EXCLUDES(messengerLock);
    // Parks request under requestId until the font agent answers; syncValue is "ON" or "OFF". A
    // request already parked under requestId is replaced.
    void addPendingSyncStatusRequest(const std::u16string& requestId, const AppletMessage& request,
                                     const std::u16string& syncValue) GD_REQUIRES(messengerLock);

    // --- Font-sync status replies (sync_status_replies.cpp)
    // Replies to another process's get request: the sync state while the service runs and the user
    // is signed in, else a failure with the current error state.
    void sendGetKernwellFontsSyncStatusResponse(const std::u16string& requestId, const AppletMessage& request)
        GD_EXCLUDES(messengerLock);
    // Replies to another process's set request, success or a failure with the current error state.
    enum class SetReply { failure, success };
    void sendSetKernwellFontsSyncStatusResponse(SetReply reply, const std::u16string& requestId,
                                                const AppletMessage& request) GD_EXCLUDES(messengerLock);
    // request-id, status "failure" and the error element: the failure form of either reply.
    std::u16string buildSyncStatusFailureReply(const std::u16string& requestId) GD_EXCLUDES(messengerLock);
    // Posts reply through the command centre to the process that sent request.
    void postSyncStatusReply(const std::u16string& name, const std::u16string& reply,
                             const AppletMessage& request) GD_EXCLUDES(messengerLock);
    // Why the panel cannot serve a status request right now; may ask the container twice.
    std::u16string getGlyphdeckErrorState() GD_EXCLUDES(messengerLock);

    // --- User context and feature flags (user_context.cpp)
    // Answers "Failure" for a payload that does not parse (the reapply step still runs), else "Success".
    AnswerResult UserContextData(const std::u16string& payload) GD_EXCLUDES(messengerLock);

    // --- Preferences tab (preferences_tab.cpp)
    // Answers the tab's icon and localized name as its text, no status; the empty status while hidden.
    AnswerResult GetPreferencesMetadata(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    // Answers "Success" after sending the UI module the values of the tab's controls.
    AnswerResult ShowingPreferences(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    // Answers "Failure" for a payload that does not parse or lacks UserAction or Value, else "Success".
    AnswerResult HandlePrefMessagesFromUI(const std::u16string& payload) GD_EXCLUDES(messengerLock);

    // --- Deployment states and screens (deployment_screens.cpp)
    // Answers empty: neither text nor status.
    AnswerResult InitSyncWorkflow(const AppletMessage& message) GD_EXCLUDES(messengerLock);
    // Answers "Undefined" for a payload that does not parse or an unknown eventType, else "Success".
    AnswerResult FinalizeSyncWorkflow(const AppletMessage& message) GD_EXCLUDES(messengerLock);
    // The deployment states by the event type that names them.
    static std::map<std::u16string, DeploymentState> initDeploymentStates();
    // Builds the screen's message into lastDeploymentScreen and logs it; sends nothing.
    void ShowSyncPackageInstallUpdateErrorScreen(const DeploymentScreen& screen) GD_EXCLUDES(messengerLock);
    // The AutoUpdate screen (spinner, no buttons) into lastDeploymentScreen.
    void showAutoUpdateScreen() GD_EXCLUDES(messengerLock);
    // Sends lastDeploymentScreen to the UI module unless it is empty, registered view or not.
    void sendDeploymentScreen() GD_EXCLUDES(messengerLock);
    // Re-issues the pin, badge and screen of deploymentState for a UI module that has just started.
    void refreshDeploymentScreen() GD_EXCLUDES(messengerLock);

    // --- Deployment actions, pins and badges (deployment_actions.cpp)
    // Answers empty: neither text nor status.
    AnswerResult OnRetryUpdateButtonClick(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    // Answers empty: neither text nor status.
    AnswerResult OnOpenFolderButtonClick(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    // Answers "Success", always.
    AnswerResult OnLearnMoreLinkClick(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    // Asks the UI module to show or hide a pin; a pin is shown only while the panel is not visible.
    enum class Pin { hide, show };
    void setPinStatus(const std::u16string& pinType, Pin pin) GD_EXCLUDES(messengerLock);
    // Shows the pin and, while the panel is not visible, the tray badge ("showBadge") or error icon.
    void showNotificationIcon(const std::u16string& pinType) GD_EXCLUDES(messengerLock);
    // Hides the "showBadge" pin and puts the tray icon back to normal, visible panel or not.
    void clearNotificationIcon() GD_EXCLUDES(messengerLock);

    // --- Web links and signed-in jump links (web_links.cpp, jump_link.cpp)
    // Host threads only. The link state and the proxy credentials (webLinks) are read and written
    // under messengerLock, which is released before the host is asked for anything.
    // Answers "Success", always.
    AnswerResult NoInternetScrimClick(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    // Answers "Success", whatever the payload. Takes the credentials it holds (an absent element
    // keeps its member), then retries; the payload is read where the host holds it.
    AnswerResult proxyCredentialsUpdated(std::u16string_view payload) GD_EXCLUDES(messengerLock);
    // Answers empty: neither text nor status.
    AnswerResult ShowProxyDialog(const std::u16string& payload) GD_EXCLUDES(messengerLock);
    void openBrowseFontsUrl() GD_EXCLUDES(messengerLock);
    void openGetMoreFontsUrl() GD_EXCLUDES(messengerLock);
    void openManageFontsUrl() GD_EXCLUDES(messengerLock);
    void openFooterLinkUrl() GD_EXCLUDES(messengerLock);
    void openFontFamilyUrl(const std::u16string& familyUrl) GD_EXCLUDES(messengerLock);
    void reopenErrorLinkUrl() GD_EXCLUDES(messengerLock);
    // fontServiceBaseUrl after the host redirections; paths go after it.
    std::u16string redirectedFontServiceBase() GD_EXCLUDES(messengerLock);
    // A page of the font service: the redirected base, path, then the panel's locale.
    std::u16string fontServicePageUrl(std::u16string_view path) GD_EXCLUDES(messengerLock);
    // Takes the proxy-user and proxy-password the element at preferencesXPath holds; an absent one
    // keeps its member. The credentials never reach a log line. REQUIRES: the document was loaded
    // as LoadedText::secret.
    void takeProxyCredentials(const XmlDocument& document, std::u16string_view preferencesXPath)
        GD_EXCLUDES(messengerLock);
    // Opens url as a signed-in jump link with the proxy credentials; nothing for an empty url. An
    // answer that reads as 0 forgets the remembered link, 190 and 191 ask for the proxy dialog, and
    // every other answer keeps the link for a retry.
    void openXAMJumpUrl(const std::u16string& url) GD_EXCLUDES(messengerLock);
    // Forgets the remembered link (not the proxy credentials).
    void resetLastURLClickedState() GD_EXCLUDES(messengerLock);
    // Opens the remembered link again; nothing when none is remembered.
    void retryAfterNetworkIssue() GD_EXCLUDES(messengerLock);

    // --- Font error dialog (error_dialog.cpp)
    // Asks the container for the dialog of the family's failing fonts (none when the store does not
    // hold the family).
    void handleErrorDialog(const std::u16string& familyName) GD_EXCLUDES(messengerLock);
    // Answers "Success", whatever the payload.
    AnswerResult ErrorDialogCallBack(const std::u16string& payload) GD_EXCLUDES(messengerLock);

    // --- UI action routing (ui_actions.cpp)
    // Answers "Failure" for a payload that does not parse or names no action, else "Success".
    AnswerResult HandleMessagesFromUI(const std::u16string& payload) GD_EXCLUDES(messengerLock);

    // --- Applying the sync preference (sync_preference.cpp)
    // Once the service runs, the user is signed in, the user context has arrived and the panel is
    // shown: the account's default decides sync on or off, else the user's stored preference.
    void updateFontsStateBasedOnPref() GD_EXCLUDES(messengerLock);
    // While the user's sync preference is on: sync off when the panel became hidden, on when it
    // became visible again.
    void updateFontsStateBasedOnAPS() GD_EXCLUDES(messengerLock);

    // --- Snapshots: readers take the current one and keep it for the handler.
    std::shared_ptr<const PanelTexts> currentTexts() GD_EXCLUDES(messengerLock);
    std::shared_ptr<const LocalConfigClient> currentLocalConfig() GD_EXCLUDES(messengerLock);
    void publishTexts(PanelTexts fresh) GD_EXCLUDES(messengerLock);
    void publishErrorDialogTexts(ErrorDialogTexts fresh) GD_EXCLUDES(messengerLock);

    // --- The UI update worker's view of the manager (ui_update_worker.cpp)
    // One pass of the worker: re-evaluates the state and, when the font data changed, shows the
    // state's screen and the changed families. afterScreenSwitch runs between the two.
    void runWorkerPass(const std::function<void()>& afterScreenSwitch) GD_REQUIRES(messengerLock);
    bool areUpdatesAllowed() const { return updatesAllowed.load(); }
    void allowUpdates() { updatesAllowed.store(true); }

  private:
    friend class ManagerTestAccess;

    // What wire() makes: the clients, const from then on.
    struct Wiring {
        explicit Wiring(const AppletIdentity& applet);
        // The clients send through this copy of the host's functions.
        const HostFunctions hostFunctions;
        const CmdCtrClient cmdCtrClient;
        const ContainerClient containerClient;
    };

    // --- Font agent protocol (font_agent_protocol.cpp)
    // The intake of one font message, already parsed: scope is where its fonts are looked for (null
    // when the message holds none), loggedText what the message is logged as.
    template <class Node>
    void takeFontMessage(const char16_t* loggedText, Node scope, FontMessageKind kind,
                         FontTextReading reading) GD_EXCLUDES(messengerLock);
    // The intake of a font list response that is not plain XML: its first font list is logged and
    // read. tree is storage for reading the list's log text.
    void takeParsedFontsInfo(std::u16string_view payload, PlainXmlTree& tree) GD_EXCLUDES(messengerLock);
    void requireUpdate() GD_EXCLUDES(messengerLock);

    // --- UI lifecycle (ui_lifecycle.cpp)
    // The font list is asked for while sync is on and the list is either awaited or never came.
    bool fontListWanted() GD_EXCLUDES(messengerLock);

    // --- Sync on/off (sync_switch.cpp)
    // Whether turning sync off also ends the wait for the agent's font list.
    enum class FontListWait { keep, end };
    void showState() GD_EXCLUDES(messengerLock);
    void applySyncOn() GD_EXCLUDES(messengerLock);
    void applySyncOff(FontListWait wait) GD_EXCLUDES(messengerLock);

    // --- Font-sync status service (sync_status_requests.cpp)
    enum class SetOutcome { refused, alreadySo, turnOn, turnOff };
    struct SetDecision {
        SetOutcome outcome;
        bool viewRegistered = false;
    };
    bool refusedWithoutAsking() GD_REQUIRES(messengerLock);
    bool refusedBeforeAskingTheContainer() GD_EXCLUDES(messengerLock);
    SetDecision claimSetRequest(const std::u16string& requestId, const AppletMessage& request, bool turnOn)
        GD_EXCLUDES(messengerLock);

    // --- Applying the sync preference (sync_preference.cpp)
    // What decides sync on or off: the account's default, else the user's stored preference (asked
    // of the preferences module only when the account has no default).
    enum class SyncChoice { DefaultOff, DefaultOn, PreferenceOn, PreferenceOff };
    // The choice from the account's default as read now.
    SyncChoice chooseSync() GD_EXCLUDES(messengerLock);
    // The choice from the account's default as the caller read it, with what else it decides from.
    SyncChoice chooseSyncFrom(DefaultSyncPreference defaultSyncPreference) GD_EXCLUDES(messengerLock);

    // --- Preferences tab (preferences_tab.cpp)
    bool syncSwitchUsable() GD_EXCLUDES(messengerLock);

    // --- Web links (web_links.cpp)
    void openFixedPage(const FixedWebPage& page) GD_EXCLUDES(messengerLock);

    // --- UI action routing (ui_actions.cpp)
    struct UiAction;
    static const UiAction kUiActions[];
    void startSync() GD_EXCLUDES(messengerLock);
    void browseOrStartSync() GD_EXCLUDES(messengerLock);
    void retryFamily(const std::u16string& familyName) GD_EXCLUDES(messengerLock);
    void openFamilyPage(const std::u16string& familyName) GD_EXCLUDES(messengerLock);

    // --- State. Each member is one of five kinds, and says which:
    //   wired: set by wire() before any handler can run or the worker starts, never written again;
    //   guarded: read and written holding messengerLock;
    //   atomic;
    //   snapshot: immutable, built without the lock and published under it in one step;
    //   self-guarded: takes a lock of its own.

    // wired; null until wire().
    std::unique_ptr<const Wiring> wiring;
    // const: the deployment states by the event type that names them.
    const std::map<std::u16string, DeploymentState> deploymentStates = initDeploymentStates();
    // wired: made by the constructor; the worker itself is self-guarded.
    std::unique_ptr<GlobalMessageHandler> globalMessageHandler;

    // atomic: cleared by a retry request, set again by the worker after its back-off.
    std::atomic<bool> updatesAllowed{true};

    // guarded
    ViewState view GD_GUARDED_BY(messengerLock);
    SyncSession session GD_GUARDED_BY(messengerLock);
    AgentService service GD_GUARDED_BY(messengerLock);
    DeploymentWorkflow deployment GD_GUARDED_BY(messengerLock);
    WebLinkState webLinks GD_GUARDED_BY(messengerLock);
    FontFamilyStore fontFamilies GD_GUARDED_BY(messengerLock);
    std::u16string locale GD_GUARDED_BY(messengerLock);

    // self-guarded: the font list responses' buffers.
    IntakeStorage intakeStorage;

    // snapshots, taken with the accessors above.
    std::shared_ptr<const PanelTexts> texts GD_GUARDED_BY(messengerLock) = std::make_shared<PanelTexts>();
    std::shared_ptr<const ErrorDialogTexts> errorDialogTexts GD_GUARDED_BY(messengerLock) =
        std::make_shared<ErrorDialogTexts>();
    std::shared_ptr<const LocalConfigClient> localConfigClient GD_GUARDED_BY(messengerLock);
};

}  // namespace glyphdeck
