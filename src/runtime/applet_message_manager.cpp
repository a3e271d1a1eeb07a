/*
 * Holds the applet's identity and sends its messages to the host. The sends by kind of receiver
 * differ only in receiver type, address and flags: they go through sendBuilt, which makes a record
 * and passes it to sendMessage, and deliver then completes the sender and calls the host.
 * sendToAppletHoldingLock goes straight to deliver instead. sendToRelative first finds its
 * receiver, asking the core when the name is not yet known, and remembers the answer under
 * messengerLock. The sends rely on initialize having stored the identity and host functions.
 */
#include "runtime/applet_message_manager.h"

#include "runtime/module_ids.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

void readArgument(const XmlDocument& arguments, std::u16string_view xpath, std::u16string& member) {
    arguments.getNodeText(xpath, member);
}

}  // namespace

int AppletMessageManager::initialize(const char16_t* argsXml, const HostInterface* host) {
    // Starts as a copy of the present identity, so a null host keeps the earlier functions and an
    // element missing from the arguments keeps its earlier text.
    auto taken = std::make_unique<AppletIdentity>(*identity);
    if (host != nullptr)
        taken->hostFunctions = {host->send, host->log, host->word3, host->word4};
    XmlDocument arguments;
    // Null arguments are parsed as empty text, because a string view must not be made from a null
    // pointer.
    arguments.loadXml(argsXml != nullptr ? std::u16string_view(argsXml) : std::u16string_view());
    readArgument(arguments, u"//CommandLineArguments/appletID", taken->appletID);
    readArgument(arguments, u"//CommandLineArguments/appletVersion", taken->appletVersion);
    readArgument(arguments, u"//CommandLineArguments/appletInstanceID", taken->appletInstanceID);
    readArgument(arguments, u"//CommandLineArguments/appletDIR", taken->appletDIR);
    // The old identity is destroyed here, so references from the getters and the pointer from
    // getHostInterface do not survive a further initialize.
    identity = std::move(taken);
    return 1;
}

int AppletMessageManager::finalize() {
    // Nothing after the loop touches a member, which matters if this manager is itself in the
    // table and is deleted here.
    for (AppletMessageManager* manager : instanceMap.removeAll())
        delete manager;
    return 0;
}

// Virtual, so an override sees the sends made through sendBuilt and sendToRelative, but not those
// of sendToAppletHoldingLock.
std::u16string AppletMessageManager::sendMessage(AppletMessage& message) {
    return deliver(message);
}

// Each sender field is tested on its own: a record with a senderId but no senderVersion keeps its
// id and takes the applet's version. The fields are filled in the caller's record, which still
// holds them after the call.
std::u16string AppletMessageManager::deliver(AppletMessage& message) const {
    if (message.senderId.empty())
        message.senderId = identity->appletID;
    if (message.senderVersion.empty())
        message.senderVersion = identity->appletVersion;
    if (message.senderInstanceId.empty())
        message.senderInstanceId = identity->appletInstanceID;
    return hostSend(&identity->hostFunctions, message);
}

std::u16string AppletMessageManager::sendBuilt(const std::u16string& receiverType,
                                               const std::u16string& receiverId,
                                               const std::u16string& receiverVersion,
                                               const std::u16string& name, std::u16string payload,
                                               OutgoingFlags flags) {
    AppletMessage message = built(receiverType, receiverId, receiverVersion, name, std::move(payload), flags);
    return sendMessage(message);
}

std::u16string AppletMessageManager::sendToAppletHoldingLock(const std::u16string& receiverId,
                                                             const std::u16string& receiverVersion,
                                                             const std::u16string& name,
                                                             std::u16string payload) {
    AppletMessage message =
        built(ids::kAppletReceiver, receiverId, receiverVersion, name, std::move(payload), {});
    // Calls deliver and not sendMessage, which excludes the lock the caller holds here. The lock
    // therefore stays held while the host is called.
    return deliver(message);
}

// Leaves the sender fields empty for deliver to fill, and the fields it does not set at their
// defaults, among them flag1 at 1.
AppletMessage AppletMessageManager::built(const std::u16string& receiverType,
                                          const std::u16string& receiverId,
                                          const std::u16string& receiverVersion, const std::u16string& name,
                                          std::u16string payload, OutgoingFlags flags) {
    AppletMessage message;
    message.receiverType = receiverType;
    message.receiverId = receiverId;
    message.receiverVersion = receiverVersion;
    message.messageName = name;
    message.payload = std::move(payload);
    message.flag0 = flags.flag0 ? 1 : 0;
    message.flag2 = flags.flag2 ? 1 : 0;
    return message;
}

std::u16string AppletMessageManager::sendToCore(const std::u16string& name, const std::u16string& payload) {
    // The receiver's id and version stay empty: the type alone addresses the core, as it does the
    // container and the process receivers below.
    return sendBuilt(ids::kCoreReceiver, {}, {}, name, payload, {});
}

std::u16string AppletMessageManager::sendToCoreFlagged(const std::u16string& name,
                                                       const std::u16string& payload) {
    return sendBuilt(ids::kCoreReceiver, {}, {}, name, payload, {.flag0 = true});
}

std::u16string AppletMessageManager::sendToContainer(const std::u16string& name,
                                                     const std::u16string& payload) {
    return sendBuilt(ids::kContainerReceiver, {}, {}, name, payload, {});
}

std::u16string AppletMessageManager::sendToContainerFlagged(const std::u16string& name,
                                                            const std::u16string& payload) {
    return sendBuilt(ids::kContainerReceiver, {}, {}, name, payload, {.flag0 = true});
}

std::u16string AppletMessageManager::sendToProcessExe(const std::u16string& name,
                                                      const std::u16string& payload) {
    return sendBuilt(ids::kProcessExeReceiver, {}, {}, name, payload, {});
}

std::u16string AppletMessageManager::sendToProcessExeFlagged(const std::u16string& name,
                                                             const std::u16string& payload, Flag2 flag2) {
    return sendBuilt(ids::kProcessExeReceiver, {}, {}, name, payload,
                     {.flag0 = true, .flag2 = flag2 == Flag2::set});
}

std::u16string AppletMessageManager::sendToApplet(const std::u16string& receiverId,
                                                  const std::u16string& receiverVersion,
                                                  const std::u16string& name, std::u16string payload) {
    return sendBuilt(ids::kAppletReceiver, receiverId, receiverVersion, name, std::move(payload), {});
}

std::u16string AppletMessageManager::sendToAppletFlagged(const std::u16string& receiverId,
                                                         const std::u16string& receiverVersion,
                                                         const std::u16string& name,
                                                         const std::u16string& payload) {
    return sendBuilt(ids::kAppletReceiver, receiverId, receiverVersion, name, payload, {.flag0 = true});
}

std::u16string AppletMessageManager::sendToRelativeApplet(const std::u16string& name,
                                                          const std::u16string& payload,
                                                          OutgoingFlags flags) {
    // No receiver id or version is set, since sendToRelative overwrites both.
    AppletMessage message;
    message.receiverType = ids::kAppletReceiver;
    message.messageName = name;
    message.payload = payload;
    message.flag0 = flags.flag0 ? 1 : 0;
    message.flag2 = flags.flag2 ? 1 : 0;
    return sendToRelative(message);
}

std::u16string AppletMessageManager::sendToRelative(const AppletMessage& message) {
    // Works on a copy because the receiver is replaced; the caller's record stays as it was. The
    // receiver type is kept from the caller.
    AppletMessage forward(message);
    {
        // Held just for the two reads, so that name and version come from the same answer. It must
        // be released before the core is asked, since sendToCore excludes it.
        platform::ScopedLock guard(messengerLock);
        forward.receiverId = relativeName;
        forward.receiverVersion = relativeVersion;
    }
    // Only the name tells whether the relation is known; an empty version alone does not cause a
    // new request. Threads that arrive here together may each ask the core, and the last answer
    // stored stays.
    if (forward.receiverId.empty()) {
        XmlDocument relation;
        XmlNode root;
        // A cut-off answer leaves a partial tree behind; only a whole answer names the relation.
        if (relation.loadXml(sendToCore(ids::kGetAppletRelation, u"")))
            relation.getRootNode(root);
        const TextMap values = getChildValues(root);
        // A key the answer lacks gives an empty string.
        const auto valueOf = [&values](const std::u16string& key) {
            const auto found = values.find(key);
            return found == values.end() ? std::u16string() : found->second;
        };
        forward.receiverId = valueOf(u"relative_name");
        forward.receiverVersion = valueOf(u"relative_version");
        // Taken only after the core has answered and released at the end of this block, before
        // sendMessage. An empty name is stored too, so the next call asks again, while this
        // message still goes out with an empty receiverId.
        platform::ScopedLock guard(messengerLock);
        relativeName = forward.receiverId;
        relativeVersion = forward.receiverVersion;
    }
    return sendMessage(forward);
}

}  // namespace glyphdeck
