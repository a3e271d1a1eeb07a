// The messages the panel receives, one row each: its name, its handler, whether it arrives through
// the command centre, and who sends it. The handler registration and the registration with the command
// centre are both made from these rows. Payload handlers get the payload text, message handlers the
// whole record.
#include <cstddef>
#include <iterator>
#include <string_view>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"

namespace glyphdeck {
namespace {

using M = SerifonMessageManager;

// Most handlers take the payload as their own text; those that read a large one, or one that carries
// the proxy credentials, take it where the host holds it.
template <AnswerResult (M::*Method)(const std::u16string&)>
AnswerResult payloadThunk(AppletMessageManager& target, std::u16string_view payload) {
    return (static_cast<M&>(target).*Method)(std::u16string(payload));
}

template <AnswerResult (M::*Method)(std::u16string_view)>
AnswerResult payloadViewThunk(AppletMessageManager& target, std::u16string_view payload) {
    return (static_cast<M&>(target).*Method)(payload);
}

template <AnswerResult (M::*Method)(const AppletMessage&)>
AnswerResult messageThunk(AppletMessageManager& target, const AppletMessage& message) {
    return (static_cast<M&>(target).*Method)(message);
}

// What serves a message: a payload handler or a message handler; neither for a name the panel
// registers with the command centre but does not serve.
struct IncomingHandler {
    PayloadHandler payload = nullptr;
    MessageHandler message = nullptr;
};

template <AnswerResult (M::*Method)(const std::u16string&)>
constexpr IncomingHandler servedBy() {
    return {payloadThunk<Method>, nullptr};
}

template <AnswerResult (M::*Method)(std::u16string_view)>
constexpr IncomingHandler servedBy() {
    return {payloadViewThunk<Method>, nullptr};
}

template <AnswerResult (M::*Method)(const AppletMessage&)>
constexpr IncomingHandler servedBy() {
    return {nullptr, messageThunk<Method>};
}

constexpr IncomingHandler kNotServed{};

enum class Route {
    // Routed to the panel by the host.
    Direct,
    // Registered with the command centre, which relays it from outside the host.
    CommandCentre,
};

enum class Sender {
    // The panel's UI module.
    UiModule,
    Host,
    // The host's preferences window, which shows the panel's tab.
    HostPreferences,
    // The host's sync package workflow.
    PackageWorkflow,
    // The host's container, which shows the panel's dialogs.
    Container,
    // The synchronisation service's font agent.
    FontAgent,
    // The command centre itself.
    CommandCentre,
    // Another process, asking for the font-sync status or setting it.
    OtherProcess,
};

struct IncomingMessage {
    const char16_t* name;
    IncomingHandler handler;
    Route route;
    Sender sender;
};

// The command-centre rows stand in the order of the registration payload, which the command centre
// has always been sent.
constexpr IncomingMessage kIncomingMessages[] = {
    // It has started or reloaded and asks for its content.
    {u"Init", servedBy<&M::Init>(), Route::Direct, Sender::UiModule},
    // The panel was shown or hidden.
    {u"ShowView", servedBy<&M::ShowView>(), Route::Direct, Sender::Host},
    // The user followed a link of the font error dialog.
    {panel_ids::kErrorDialogCallBack, servedBy<&M::ErrorDialogCallBack>(), Route::Direct, Sender::Container},
    // Its answer to a retry request, under its short name.
    {u"RetryFontSyncResponse", servedBy<&M::RetryFontSyncResponse>(), Route::Direct, Sender::FontAgent},
    // The panel's tab asks for its icon and name.
    {u"GetPreferencesMetadata", servedBy<&M::GetPreferencesMetadata>(), Route::Direct,
     Sender::HostPreferences},
    // The synchronisation service started, and stopped.
    {u"tandrelLaunched", servedBy<&M::tandrelLaunched>(), Route::Direct, Sender::Host},
    {u"tandrelTerminated", servedBy<&M::tandrelTerminated>(), Route::Direct, Sender::Host},
    // The user signed in (with the proxy credentials), and is signing out.
    {u"SignInComplete", servedBy<&M::SignInComplete>(), Route::Direct, Sender::Host},
    {u"SigningOut", servedBy<&M::SigningOut>(), Route::Direct, Sender::Host},
    // Its instance has gone.
    {u"OnUIQuit", servedBy<&M::OnUIQuit>(), Route::Direct, Sender::UiModule},
    // The user clicked the no-network scrim.
    {u"NoInternetScrimClick", servedBy<&M::NoInternetScrimClick>(), Route::Direct, Sender::UiModule},
    // New proxy credentials.
    {u"proxyCredentialsUpdated", servedBy<&M::proxyCredentialsUpdated>(), Route::Direct, Sender::Host},
    // The shutdown notice.
    {u"ShuttingDown", servedBy<&M::ShuttingDown>(), Route::Direct, Sender::Host},
    // A click in the panel's main screens.
    {u"HandleMessagesFromUI", servedBy<&M::HandleMessagesFromUI>(), Route::Direct, Sender::UiModule},
    // The user changed a control of the preferences tab.
    {u"HandlePrefMessagesFromUI", servedBy<&M::HandlePrefMessagesFromUI>(), Route::Direct, Sender::UiModule},
    // The user's feature flags and the account's sync default.
    {u"UserContextData", servedBy<&M::UserContextData>(), Route::Direct, Sender::Host},
    // The panel's tab is being shown.
    {u"ShowingPreferences", servedBy<&M::ShowingPreferences>(), Route::Direct, Sender::HostPreferences},
    // Syncing starts or continues, and one deployment event.
    {u"InitSyncWorkflow", servedBy<&M::InitSyncWorkflow>(), Route::Direct, Sender::PackageWorkflow},
    {u"FinalizeSyncWorkflow", servedBy<&M::FinalizeSyncWorkflow>(), Route::Direct, Sender::PackageWorkflow},
    // The proxy dialog is wanted.
    {u"ShowProxyDialog", servedBy<&M::ShowProxyDialog>(), Route::Direct, Sender::UiModule},
    // Clicks on the deployment screens (the folder button is named by none of them).
    {panel_ids::kRetryUpdateClick, servedBy<&M::OnRetryUpdateButtonClick>(), Route::Direct, Sender::UiModule},
    {u"OnOpenFolderButtonClick", servedBy<&M::OnOpenFolderButtonClick>(), Route::Direct, Sender::UiModule},
    {panel_ids::kLearnMoreClick, servedBy<&M::OnLearnMoreLinkClick>(), Route::Direct, Sender::UiModule},
    // The font list, a change of fonts, its answer to a retry request and to a sync on or off request.
    {u"qhxn.fonts.FontsInfoResponse", servedBy<&M::FontsInfoResponse>(), Route::CommandCentre,
     Sender::FontAgent},
    // Registered with the command centre as it always has been, but served by no handler: a message
    // of it gets the warning of an unknown name.
    {u"qhxn.fonts.PreferencesResponse", kNotServed, Route::CommandCentre, Sender::FontAgent},
    {u"qhxn.fonts.FontsInfoPush", servedBy<&M::FontsInfoPush>(), Route::CommandCentre, Sender::FontAgent},
    {u"qhxn.fonts.RetryFontSyncResponse", servedBy<&M::RetryFontSyncResponse>(), Route::CommandCentre,
     Sender::FontAgent},
    {u"qhxn.fonts.UpdatePreferencesResponse", servedBy<&M::UpdatePreferencesResponse>(), Route::CommandCentre,
     Sender::FontAgent},
    // They ask for the font-sync status, and set it.
    {u"qhxn.fonts.getKernwellFontsSyncStatusRequest", servedBy<&M::getKernwellFontsSyncStatusRequest>(),
     Route::CommandCentre, Sender::OtherProcess},
    {u"qhxn.fonts.setKernwellFontsSyncStatusRequest", servedBy<&M::setKernwellFontsSyncStatusRequest>(),
     Route::CommandCentre, Sender::OtherProcess},
    // The user context, under the name the panel registered with it.
    {u"qhxn.app.UserContextData", servedBy<&M::UserContextData>(), Route::CommandCentre,
     Sender::CommandCentre},
};

// Distinct names make the order of the rows matter to the registration payload alone; a name written
// twice would leave its first row unserved, silently.
constexpr bool namesAreDistinct() {
    for (size_t i = 0; i < std::size(kIncomingMessages); ++i) {
        for (size_t j = i + 1; j < std::size(kIncomingMessages); ++j) {
            if (std::u16string_view(kIncomingMessages[i].name) == kIncomingMessages[j].name)
                return false;
        }
    }
    return true;
}
static_assert(namesAreDistinct(), "a message name stands in two rows");

// The command centre's parser expects the separator it has always been sent.
constexpr const char16_t* kRegisterSeparator = u"\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t ";

void addPanelHandlers(HandlerTables& tables) {
    for (const IncomingMessage& incoming : kIncomingMessages) {
        if (incoming.handler.payload != nullptr)
            tables.registerPayloadHandler(incoming.name, incoming.handler.payload);
        else if (incoming.handler.message != nullptr)
            tables.registerMessageHandler(incoming.name, incoming.handler.message);
    }
}

}  // namespace

void SerifonMessageManager::registerHandlers() {
    // In one publication: a message routed meanwhile finds none of them or all.
    handlerTables.publish(addPanelHandlers);
}

std::u16string SerifonMessageManager::buildRegisterMsgPayload() {
    std::u16string payload = u"<msgTypes>";
    for (const IncomingMessage& incoming : kIncomingMessages) {
        if (incoming.route != Route::CommandCentre)
            continue;
        payload += kRegisterSeparator;
        payload += u"<msgType>";
        payload += incoming.name;
        payload += u"</msgType>";
    }
    payload += kRegisterSeparator;
    payload += u"</msgTypes>";
    return payload;
}

}  // namespace glyphdeck
