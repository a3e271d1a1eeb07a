#include "runtime/cmd_ctr_client.h"

#include "runtime/module_ids.h"

namespace glyphdeck {

CmdCtrClient::CmdCtrClient(const HostFunctions* sendSlot, CmdCtrClientIds ids)
    : sendSlot(sendSlot), ids(std::move(ids)) {}

bool CmdCtrClient::postMessage(const platform::ReentrantLock&, const std::u16string& name,
                               const std::u16string& payload, const CmdCtrReceiver& receiver) const {
    if (name.empty())
        return false;
    AppletMessage message;
    message.receiverType = ids::kCmdCtrReceiver;
    message.receiverId = receiver.receiverId;
    message.receiverVersion = receiver.receiverVersion;
    message.receiverInstanceId = receiver.receiverInstanceId;
    message.senderId = ids.senderId;
    message.senderVersion = ids.senderVersion;
    message.senderInstanceId = ids.senderInstanceId;
    message.messageName = name;
    message.payload = payload;
    message.flag0 = 1;
    hostSend(sendSlot, message);
    return true;
}

bool CmdCtrClient::postToTandrel(const platform::ReentrantLock& stateLock, const std::u16string& name,
                                 const std::u16string& payload) const {
    return postMessage(stateLock, name, payload, {.receiverId = ids::kTandrel});
}

}  // namespace glyphdeck
