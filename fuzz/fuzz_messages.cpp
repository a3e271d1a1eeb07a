// Feeds arbitrary payloads (any UTF-16, valid or not) to every message the panel serves, through the
// C boundary. Build: -DGLYPHDECK_BUILD_FUZZ=ON -DGLYPHDECK_SANITIZE=address with clang; run
// build/fuzz/glyphdeck_fuzz_messages -max_total_time=60.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "glyphdeck/host_abi.h"
#include "runtime/handler_maps.h"

namespace {

const char16_t* answerNothing(const HostMessage*, AnswerFreeFn*) {
    return nullptr;
}

std::vector<std::u16string> servedNames() {
    std::vector<std::u16string> names;
    for (const auto& entry : glyphdeck::payloadHandlerMap)
        names.push_back(entry.first);
    for (const auto& entry : glyphdeck::messageHandlerMap)
        names.push_back(entry.first);
    return names;
}

const std::vector<std::u16string>& startedPanel() {
    static const std::vector<std::u16string> names = [] {
        HostInterface host{nullptr, answerNothing, nullptr, nullptr, nullptr};
        initialize(u"<CommandLineArguments><appletID>Glyphdeck_BL</appletID></CommandLineArguments>", &host);
        return servedNames();
    }();
    return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& names = startedPanel();
    if (size < 1 || names.empty())
        return 0;
    const std::u16string& name = names[data[0] % names.size()];
    // "ShuttingDown" would stop the worker for every later input.
    if (name == u"ShuttingDown")
        return 0;
    std::u16string payload((size - 1) / 2, u'\0');
    std::memcpy(payload.data(), data + 1, payload.size() * sizeof(char16_t));
    const std::u16string empty;
    HostMessage message{};
    message.version = 4;
    message.receiverType = u"Applet";
    message.receiverId = u"Glyphdeck_BL";
    message.receiverVersion = empty.c_str();
    message.receiverInstanceId = empty.c_str();
    message.senderId = u"Glyphdeck_UI";
    message.senderVersion = u"1.0";
    message.senderInstanceId = empty.c_str();
    message.messageName = name.c_str();
    message.payload = payload.c_str();
    message.extraText = empty.c_str();
    AnswerFreeFn release = nullptr;
    const char16_t* answer = processMessage(&message, &release);
    if (release != nullptr)
        release(const_cast<char16_t*>(answer));
    return 0;
}
