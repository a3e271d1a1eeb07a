// The message names the panel serves, each with its handler and who sends it. Payload handlers get
// the payload text, message handlers the whole record.
#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"

namespace glyphdeck {
namespace {

// Most handlers take the payload as their own text; those that read a large one, or one that carries
// the proxy credentials, take it where the host holds it.
template <AnswerResult (SerifonMessageManager::*Method)(const std::u16string&)>
AnswerResult payloadThunk(AppletMessageManager& target, std::u16string_view payload) {
    return (static_cast<SerifonMessageManager&>(target).*Method)(std::u16string(payload));
}

template <AnswerResult (SerifonMessageManager::*Method)(std::u16string_view)>
AnswerResult payloadViewThunk(AppletMessageManager& target, std::u16string_view payload) {
    return (static_cast<SerifonMessageManager&>(target).*Method)(payload);
}

template <AnswerResult (SerifonMessageManager::*Method)(const AppletMessage&)>
AnswerResult messageThunk(AppletMessageManager& target, const AppletMessage& message) {
    return (static_cast<SerifonMessageManager&>(target).*Method)(message);
}

using M = SerifonMessageManager;

void addPanelHandlers(HandlerTables& tables) {
    // The UI module: it has started or reloaded and asks for its content.
    tables.registerMessageHandler(u"Init", messageThunk<&M::Init>);
    // The host: the panel was shown or hidden.
    tables.registerPayloadHandler(u"ShowView", payloadThunk<&M::ShowView>);
    // The container: the user followed a link of the font error dialog.
    tables.registerPayloadHandler(panel_ids::kErrorDialogCallBack, payloadThunk<&M::ErrorDialogCallBack>);
    // The font agent: its answer to a retry request, under its short name.
    tables.registerPayloadHandler(u"RetryFontSyncResponse", payloadThunk<&M::RetryFontSyncResponse>);
    // The host's preferences: the panel's tab asks for its icon and name.
    tables.registerPayloadHandler(u"GetPreferencesMetadata", payloadThunk<&M::GetPreferencesMetadata>);
    // The host: the synchronisation service started, and stopped.
    tables.registerPayloadHandler(u"tandrelLaunched", payloadThunk<&M::tandrelLaunched>);
    tables.registerPayloadHandler(u"tandrelTerminated", payloadThunk<&M::tandrelTerminated>);
    // The host: the user signed in (with the proxy credentials), and is signing out.
    tables.registerPayloadHandler(u"SignInComplete", payloadViewThunk<&M::SignInComplete>);
    tables.registerMessageHandler(u"SigningOut", messageThunk<&M::SigningOut>);
    // The UI module: its instance has gone.
    tables.registerMessageHandler(u"OnUIQuit", messageThunk<&M::OnUIQuit>);
    // The UI module: the user clicked the no-network scrim; the host: new proxy credentials.
    tables.registerPayloadHandler(u"NoInternetScrimClick", payloadThunk<&M::NoInternetScrimClick>);
    tables.registerPayloadHandler(u"proxyCredentialsUpdated", payloadViewThunk<&M::proxyCredentialsUpdated>);
    // The host's shutdown notice.
    tables.registerPayloadHandler(u"ShuttingDown", payloadThunk<&M::ShuttingDown>);
    // The UI module: a click in the panel's main screens.
    tables.registerPayloadHandler(u"HandleMessagesFromUI", payloadThunk<&M::HandleMessagesFromUI>);
    // The UI module: the user changed a control of the preferences tab.
    tables.registerPayloadHandler(u"HandlePrefMessagesFromUI", payloadThunk<&M::HandlePrefMessagesFromUI>);
    // The host: the user's feature flags and the account's sync default.
    tables.registerPayloadHandler(u"UserContextData", payloadThunk<&M::UserContextData>);
    // The host's preferences: the panel's tab is being shown.
    tables.registerPayloadHandler(u"ShowingPreferences", payloadThunk<&M::ShowingPreferences>);
    // The host's package workflow: syncing starts or continues, and one deployment event.
    tables.registerMessageHandler(u"InitSyncWorkflow", messageThunk<&M::InitSyncWorkflow>);
    tables.registerMessageHandler(u"FinalizeSyncWorkflow", messageThunk<&M::FinalizeSyncWorkflow>);
    // The UI module: the proxy dialog is wanted.
    tables.registerPayloadHandler(u"ShowProxyDialog", payloadThunk<&M::ShowProxyDialog>);
    // The UI module: clicks on the deployment screens (the folder button is named by none of them).
    tables.registerPayloadHandler(u"OnRetryUpdateButtonClick", payloadThunk<&M::OnRetryUpdateButtonClick>);
    tables.registerPayloadHandler(u"OnOpenFolderButtonClick", payloadThunk<&M::OnOpenFolderButtonClick>);
    tables.registerPayloadHandler(u"OnLearnMoreLinkClick", payloadThunk<&M::OnLearnMoreLinkClick>);
    // The font agent, through the command centre: the font list, a change of fonts, and its answer to
    // a retry request.
    tables.registerPayloadHandler(u"qhxn.fonts.FontsInfoResponse", payloadViewThunk<&M::FontsInfoResponse>);
    tables.registerPayloadHandler(u"qhxn.fonts.FontsInfoPush", payloadThunk<&M::FontsInfoPush>);
    tables.registerPayloadHandler(u"qhxn.fonts.RetryFontSyncResponse",
                                  payloadThunk<&M::RetryFontSyncResponse>);
    // The font agent, through the command centre: its answer to a sync on or off request.
    tables.registerPayloadHandler(u"qhxn.fonts.UpdatePreferencesResponse",
                                  payloadThunk<&M::UpdatePreferencesResponse>);
    // The command centre: the user context, under the name the panel registered with it.
    tables.registerPayloadHandler(u"qhxn.app.UserContextData", payloadThunk<&M::UserContextData>);
    // Other processes, through the command centre: they ask for the font-sync status, and set it.
    tables.registerMessageHandler(u"qhxn.fonts.getKernwellFontsSyncStatusRequest",
                                  messageThunk<&M::getKernwellFontsSyncStatusRequest>);
    tables.registerMessageHandler(u"qhxn.fonts.setKernwellFontsSyncStatusRequest",
                                  messageThunk<&M::setKernwellFontsSyncStatusRequest>);
}

}  // namespace

void SerifonMessageManager::registerHandlers() {
    // In one publication: a message routed meanwhile finds none of them or all.
    handlerTables.publish(addPanelHandlers);
}

}  // namespace glyphdeck
