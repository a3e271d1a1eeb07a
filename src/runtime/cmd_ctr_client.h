// The panel's sender to the host's command centre, which relays messages to the synchronisation
// service ("TNDL") and to other processes. Their replies come back later as incoming messages, so
// the command centre's immediate answer is dropped. Holds no mutable state; host threads only, never
// holding the state lock each request names.
#pragma once

#include <string>

#include "platform/reentrant_lock.h"
#include "runtime/host_link.h"

namespace glyphdeck {

// Every field has an initialiser, so that a designated initialiser may leave it out.
struct CmdCtrClientIds {
    std::u16string senderId{};
    std::u16string senderVersion{};
    std::u16string senderInstanceId{};
};

// Who a post is for; a field left out is sent empty.
struct CmdCtrReceiver {
    std::u16string receiverId{};
    std::u16string receiverVersion{};
    std::u16string receiverInstanceId{};
};

class CmdCtrClient {
  public:
    CmdCtrClient(const HostFunctions* sendSlot, CmdCtrClientIds ids);

    // Posts one "CmdCtr" message with flag0 set. False, nothing sent, for an empty name; true otherwise,
    // whatever the host answered.
    bool postMessage(const platform::ReentrantLock& stateLock, const std::u16string& name,
                     const std::u16string& payload, const CmdCtrReceiver& receiver = {}) const
        GD_EXCLUDES(stateLock);
    // postMessage to "TNDL" with empty receiver version and instance id.
    bool postToTandrel(const platform::ReentrantLock& stateLock, const std::u16string& name,
                       const std::u16string& payload) const GD_EXCLUDES(stateLock);

  private:
    const HostFunctions* const sendSlot;
    const CmdCtrClientIds ids;
};

}  // namespace glyphdeck
