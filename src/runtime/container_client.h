// The panel's sender of requests to the host container "Z4Container_BL": the proxy dialog, the tray
// icon, alerts and signed-in web pages. Nothing in it changes after construction, so it may be used
// from host threads and the worker at once. Each request names the caller's state lock, so that the
// compiler sees a host thread never call the host holding it; the worker's one request under the
// lock has a face of its own that requires it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/reentrant_lock.h"
#include "runtime/host_link.h"

namespace glyphdeck {

// Every field has an initialiser, so that a designated initialiser may leave it out.
struct ContainerClientIds {
    std::u16string senderId{};
    std::u16string senderVersion{};
    std::u16string senderInstanceId{};
    std::u16string receiverId{};
    std::u16string altReceiverId{};  // used only when a request asks for it and it is not empty
    std::u16string receiverVersion{};
    std::u16string receiverType{};  // empty means "Applet"
};

// Tray icon types; any value without a name of its own, Normal included, shows the normal icon.
enum class NotificationIconType : int32_t {
    Sync = 0,
    SyncError = 1,
    Badge = 2,
    SyncPaused = 3,
    Offline = 4,
    Normal = 5,
};

// The flag bytes of a request to the container, and whether it goes to the alternative receiver
// (when there is one).
struct ContainerRequestFlags {
    bool flag0 = false;
    bool flag2 = false;
    bool useAltReceiver = false;
};

// The tray icon request.
struct NotificationIconData {
    NotificationIconType iconType = NotificationIconType::Sync;
    bool showCount = false;
    int32_t count = 0;
};

class ContainerClient {
  public:
    // hasClientInfo: whether requests that can carry the client's identity carry it.
    ContainerClient(ContainerClientIds ids, const HostFunctions* sendSlot, bool hasClientInfo = true);
    virtual ~ContainerClient() = default;

    // Sends one request and stores the host's answer (empty when none) in answer.
    virtual void sendRequest(const platform::ReentrantLock& stateLock, std::u16string& answer,
                             const std::u16string& name, const std::u16string& payload,
                             ContainerRequestFlags flags) const GD_EXCLUDES(stateLock);
    // sendRequest for a payload that carries a secret: the record's copy of it is wiped once the host
    // has answered.
    void sendSecretRequest(const platform::ReentrantLock& stateLock, std::u16string& answer,
                           const std::u16string& name, const std::u16string& payload,
                           ContainerRequestFlags flags) const GD_EXCLUDES(stateLock);

    // True exactly when the container answers "true".
    bool showProxyDialog(const platform::ReentrantLock& stateLock) const GD_EXCLUDES(stateLock);
    bool changeNotificationIcon(const platform::ReentrantLock& stateLock,
                                const NotificationIconData& data) const GD_EXCLUDES(stateLock);
    // The worker's tray icon, sent while its pass holds the state lock.
    bool changeNotificationIconHoldingLock(const platform::ReentrantLock& stateLock,
                                           const NotificationIconData& data) const GD_REQUIRES(stateLock);
    // The client's own sender id, version and instance id.
    void getClientInfo(std::array<std::u16string, 3>& info) const;
    bool hasClientInfo() const { return withClientInfo; }

  private:
    // A request to the container without its payload.
    AppletMessage request(const std::u16string& name, ContainerRequestFlags flags) const;
    bool sendIcon(const NotificationIconData& data) const;

    const ContainerClientIds ids;
    const HostFunctions* const sendSlot;
    const bool withClientInfo;
};

std::u16string notificationIconTypeName(NotificationIconType iconType);
// The "ChangeNotificationIcon" payload.
std::u16string buildNotificationIconXml(const NotificationIconData& data);

}  // namespace glyphdeck
