// A panel library of a few lines for the host player's own tests: it sends and logs only what a
// message tells it to, so the player's rules can be checked without the real library.
#include <string_view>
#include <thread>

#include "glyphdeck/host_abi.h"

namespace {

HostInterface host{};
int loads = 0;  // counts initialize calls in this copy of the library: a fresh load starts at 0
std::thread laterSender;

int releaseText(void* text) {
    delete[] static_cast<char16_t*>(text);
    return 1;
}

const char16_t* heapCopy(const char16_t* text) {
    std::u16string_view view(text);
    auto* copy = new char16_t[view.size() + 1];
    view.copy(copy, view.size());
    copy[view.size()] = u'\0';
    return copy;
}

void send(const char16_t* receiverId, const char16_t* messageName, bool release) {
    if (host.send == nullptr)
        return;
    HostMessage message{};
    message.version = 4;
    message.receiverType = u"Applet";
    message.receiverId = receiverId;
    message.receiverVersion = message.receiverInstanceId = u"";
    message.senderId = message.senderVersion = message.senderInstanceId = u"";
    message.messageName = messageName;
    message.payload = message.extraText = u"";
    message.flag1 = 1;
    AnswerFreeFn freeAnswer = nullptr;
    const char16_t* answer = host.send(&message, &freeAnswer);
    if (answer != nullptr && freeAnswer != nullptr && release)
        freeAnswer(const_cast<char16_t*>(answer));
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int initialize(const char16_t*, const HostInterface* interface) {
    host = *interface;
    ++loads;
    if (host.log != nullptr)
        host.log(30, u"Stub", u"", u"", u"", u"load %d", loads);
    send(u"A", u"First", true);
    send(u"B", u"Second", true);
    return 0;
}

// "Echo" answers its payload on the heap; "Keep" sends a message and never releases the answer;
// "Later" sends "Late" from a thread of its own.
__attribute__((visibility("default"))) const char16_t* processMessage(const HostMessage* message,
                                                                      AnswerFreeFn* outFree) {
    const std::u16string_view name(message->messageName);
    *outFree = nullptr;
    if (name == u"Echo") {
        *outFree = releaseText;
        return heapCopy(message->payload);
    }
    if (name == u"Keep")
        send(u"K", u"Kept", false);
    if (name == u"Later")
        laterSender = std::thread([] { send(u"L", u"Late", true); });
    return u"";
}

__attribute__((visibility("default"))) int finalize(const char16_t*) {
    if (laterSender.joinable())
        laterSender.join();
    return 0;
}

}  // extern "C"
