// The local configuration: at start-up the panel asks the host's preferences extension for the path
// of its configuration file, reads the file once and keeps its host redirections. Runs once on the
// host thread inside initialize; afterwards the redirections are only read. Each request names the
// caller's state lock, so that the compiler sees the host never called holding it.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/reentrant_lock.h"
#include "runtime/applet_message_manager.h"
#include "runtime/host_link.h"

namespace glyphdeck {

struct LocalConfigClientIds {
    std::u16string senderId;
    std::u16string senderVersion;
    std::u16string senderInstanceId;
    std::u16string receiverId;
    std::u16string receiverVersion;
    std::u16string appID;
};

class LocalConfigClient {
  public:
    LocalConfigClient(const HostFunctions* sendSlot, LocalConfigClientIds ids);

    void sendRequest(const platform::ReentrantLock& stateLock, const std::u16string& name,
                     const std::u16string& payload, std::u16string& answer) const GD_EXCLUDES(stateLock);
    // Sends "GetLocalConfigXmlPath"; answer = the host's answer. True unless the template fails.
    bool getLocalConfigXmlPath(const platform::ReentrantLock& stateLock, std::u16string& answer) const
        GD_EXCLUDES(stateLock);
    // Asks for the path, reads the file and fills hostRedirections; true when it was read and parsed.
    bool loadLocalConfig(const platform::ReentrantLock& stateLock) GD_EXCLUDES(stateLock);

    const std::map<std::u16string, std::u16string>& getHostRedirections() const { return hostRedirections; }

  private:
    const HostFunctions* sendSlot;
    LocalConfigClientIds ids;
    // from-text to to-text; the first link with a given from-text wins.
    std::map<std::u16string, std::u16string> hostRedirections;
};

// Creates and loads the manager's client into slot; slot stays null when loading fails.
void initLocalConfig(const AppletMessageManager& manager, std::unique_ptr<LocalConfigClient>& slot)
    GD_EXCLUDES(manager.messengerLock);

// The host part (with any port) of an address: after the first ":" or "/" and two more characters,
// up to the next "/".
std::u16string getHostFromUrl(const std::u16string& url);

}  // namespace glyphdeck
