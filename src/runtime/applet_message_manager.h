// The base of the applet's message manager: the applet's identity from the command-line arguments,
// the host's functions, dispatch by message name, and one send operation per kind of receiver.
// The identity and host functions are written once by initialize, on the host thread, before any
// handler can run or the worker starts; the send operations may then run on host threads and the
// worker at once. messengerLock is the one state lock of the module's manager: the panel keeps its
// state under it, and the relation learnt by sendToRelative is kept under it here. Every send
// excludes it: a host thread never calls the host holding it. The worker's pass, which does, sends
// through sendToAppletHoldingLock.
#pragma once

#include <memory>
#include <string>

#include "platform/reentrant_lock.h"
#include "runtime/analytics_event.h"
#include "runtime/handler_maps.h"
#include "runtime/host_link.h"
#include "runtime/text_map.h"

namespace glyphdeck {

// What initialize takes from the host and the arguments; const once taken.
struct AppletIdentity {
    std::u16string appletID;
    std::u16string appletVersion;
    std::u16string appletInstanceID;
    std::u16string appletDIR;
    HostFunctions hostFunctions;
};

// Whether sendToProcessExeFlagged sets flag2 beside flag0.
enum class Flag2 { clear, set };

class AppletMessageManager {
  public:
    AppletMessageManager() = default;
    virtual ~AppletMessageManager() = default;
    AppletMessageManager(const AppletMessageManager&) = delete;
    AppletMessageManager& operator=(const AppletMessageManager&) = delete;

    // Copies the host's words and reads appletID, appletVersion, appletInstanceID and appletDIR from
    // the arguments XML (a missing element leaves its member as it was). Returns 1.
    virtual int initialize(const char16_t* argsXml, const HostInterface* host);
    // Deletes every manager in the instance table and empties it. Returns 0.
    virtual int finalize();
    // Dispatches by name: payload handler, then message handler, else the warning and the empty
    // answer (false).
    virtual bool processMessage(const std::u16string& name, std::u16string_view payload, AnswerResult& answer,
                                const AppletMessage& message);
    virtual const HostFunctions* getHostInterface() const { return &identity->hostFunctions; }

    // Fills empty sender fields with the applet's identity, then sends; returns the host's answer.
    virtual std::u16string sendMessage(AppletMessage& message) GD_EXCLUDES(messengerLock);
    virtual std::u16string sendToCore(const std::u16string& name, const std::u16string& payload)
        GD_EXCLUDES(messengerLock);
    virtual std::u16string sendToCoreFlagged(const std::u16string& name, const std::u16string& payload)
        GD_EXCLUDES(messengerLock);
    virtual std::u16string sendToContainer(const std::u16string& name, const std::u16string& payload)
        GD_EXCLUDES(messengerLock);
    virtual std::u16string sendToContainerFlagged(const std::u16string& name, const std::u16string& payload)
        GD_EXCLUDES(messengerLock);
    virtual std::u16string sendToProcessExe(const std::u16string& name, const std::u16string& payload)
        GD_EXCLUDES(messengerLock);
    // flag0 set; flag2 as asked.
    virtual std::u16string sendToProcessExeFlagged(const std::u16string& name, const std::u16string& payload,
                                                   Flag2 flag2) GD_EXCLUDES(messengerLock);
    // The payload is taken by value: a large one is moved into the outgoing record, not copied.
    virtual std::u16string sendToApplet(const std::u16string& receiverId,
                                        const std::u16string& receiverVersion, const std::u16string& name,
                                        std::u16string payload) GD_EXCLUDES(messengerLock);
    virtual std::u16string sendToAppletFlagged(const std::u16string& receiverId,
                                               const std::u16string& receiverVersion,
                                               const std::u16string& name, const std::u16string& payload)
        GD_EXCLUDES(messengerLock);
    virtual std::u16string sendToRelativeApplet(const std::u16string& name, const std::u16string& payload,
                                                OutgoingFlags flags) GD_EXCLUDES(messengerLock);
    // Forwards a copy of message to the related applet, asking the core for the relation while its
    // name is unknown. Host threads only.
    virtual std::u16string sendToRelative(const AppletMessage& message) GD_EXCLUDES(messengerLock);
    virtual int reservedOperation() { return 0; }

    // The worker's face for the sends of its pass, which it makes holding the state lock (the screen
    // switch and the synced screen): sendToApplet without the lock's exclusion.
    std::u16string sendToAppletHoldingLock(const std::u16string& receiverId,
                                           const std::u16string& receiverVersion, const std::u16string& name,
                                           std::u16string payload) GD_REQUIRES(messengerLock);

    // Analytics: one payload to "Analytics_CoreExt"; one event in both forms (answer of the second);
    // one event built from a code and parameters, sent flagged.
    std::u16string sendToAnalyticsCoreExt(const std::u16string& name, const std::u16string& payload)
        GD_EXCLUDES(messengerLock);
    std::u16string postAnalyticsEvent(const AnalyticsEvent& event) GD_EXCLUDES(messengerLock);
    void sendAnalyticsEvent(const std::u16string& eventCode, const TextMap& parameters)
        GD_EXCLUDES(messengerLock);

    const std::u16string& getAppletId() const { return identity->appletID; }
    const std::u16string& getAppletVersion() const { return identity->appletVersion; }
    const std::u16string& getAppletInstanceId() const { return identity->appletInstanceID; }
    const std::u16string& getAppletDir() const { return identity->appletDIR; }
    const AppletIdentity& getIdentity() const { return *identity; }

    // The module's state lock. Re-entrant, but the code takes it once per scope.
    platform::ReentrantLock messengerLock;

  protected:
    std::u16string relativeName GD_GUARDED_BY(messengerLock);
    std::u16string relativeVersion GD_GUARDED_BY(messengerLock);

  private:
    // wired: replaced whole by initialize only, before any handler can run or the worker starts.
    std::unique_ptr<const AppletIdentity> identity = std::make_unique<const AppletIdentity>();

    std::u16string sendBuilt(const std::u16string& receiverType, const std::u16string& receiverId,
                             const std::u16string& receiverVersion, const std::u16string& name,
                             std::u16string payload, OutgoingFlags flags) GD_EXCLUDES(messengerLock);
    static AppletMessage built(const std::u16string& receiverType, const std::u16string& receiverId,
                               const std::u16string& receiverVersion, const std::u16string& name,
                               std::u16string payload, OutgoingFlags flags);
    // Fills empty sender fields with the applet's identity, then sends.
    std::u16string deliver(AppletMessage& message) const;
};

}  // namespace glyphdeck
