// The message names the panel serves, each with its handler and who sends it. Payload handlers get
// the payload text, message handlers the whole record.
#include "panel/serifon_message_manager.h"

namespace glyphdeck {
namespace {

template <AnswerResult (SerifonMessageManager::*Method)(const std::u16string&)>
AnswerResult payloadThunk(AppletMessageManager& target, const std::u16string& payload) {
    return (static_cast<SerifonMessageManager&>(target).*Method)(payload);
}

template <AnswerResult (SerifonMessageManager::*Method)(const AppletMessage&)>
AnswerResult messageThunk(AppletMessageManager& target, const AppletMessage& message) {
    return (static_cast<SerifonMessageManager&>(target).*Method)(message);
}

using M = SerifonMessageManager;

}  // namespace

void SerifonMessageManager::registerHandlers() {
    // The host's shutdown notice.
    registerPayloadHandler(u"ShuttingDown", payloadThunk<&M::ShuttingDown>);
}

}  // namespace glyphdeck
