// Feeds arbitrary payloads (any UTF-16, valid or not) to every message the panel serves, through the
// C boundary. An input names its message: the name in ASCII, a NUL byte, then the payload as raw
// UTF-16LE bytes (an odd last byte is dropped), so a seed keeps its meaning however the handler tables
// are ordered. An input that names no served message is not wasted: its first byte picks a served
// message by index and the rest is the payload. Seeds: fuzz/corpus, made by fuzz/make_corpus.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "glyphdeck/host_abi.h"
#include "runtime/handler_maps.h"
#include "utf16le_input.h"

namespace {

// "ShuttingDown" would stop the worker for every later input.
constexpr std::u16string_view kSkipped = u"ShuttingDown";

const char16_t* answerNothing(const HostMessage*, AnswerFreeFn*) {
    return nullptr;
}

const std::vector<std::u16string>& startedPanel() {
    static const std::vector<std::u16string> names = [] {
        HostInterface host{nullptr, answerNothing, nullptr, nullptr, nullptr};
        initialize(u"<CommandLineArguments><appletID>Glyphdeck_BL</appletID></CommandLineArguments>", &host);
        std::vector<std::u16string> served = glyphdeck::servedMessageNames();
        std::erase(served, kSkipped);
        return served;
    }();
    return names;
}

struct Input {
    std::u16string name;
    std::u16string payload;
};

// REQUIRES: size > 0 and names not empty.
Input splitInput(const uint8_t* data, size_t size, const std::vector<std::u16string>& names) {
    const uint8_t* end = data + size;
    const uint8_t* nul = std::find(data, end, uint8_t{0});
    if (nul != end) {
        const std::u16string named(data, nul);
        if (named == kSkipped || std::find(names.begin(), names.end(), named) != names.end())
            return {named, utf16le(nul + 1, static_cast<size_t>(end - nul - 1))};
    }
    return {names[data[0] % names.size()], utf16le(data + 1, size - 1)};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const auto& names = startedPanel();
    if (size < 1 || names.empty())
        return 0;
    const Input input = splitInput(data, size, names);
    if (input.name == kSkipped)
        return 0;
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
    message.messageName = input.name.c_str();
    message.payload = input.payload.c_str();
    message.extraText = empty.c_str();
    AnswerFreeFn release = nullptr;
    const char16_t* answer = processMessage(&message, &release);
    if (release != nullptr)
        release(const_cast<char16_t*>(answer));
    return 0;
}
