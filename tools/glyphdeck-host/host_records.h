// What the fake host keeps of each call the library makes to it: an outgoing message with the answer
// the host gave, and a log line with its formatted text. Plain values, copied out of the recorder.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace glyphdeck::host {

using Flags = std::array<std::uint8_t, 7>;

struct SentMessage {
    std::int32_t version = 0;
    std::u16string receiverType{};
    std::u16string receiverId{};
    std::u16string receiverVersion{};
    std::u16string receiverInstanceId{};
    std::u16string senderId{};
    std::u16string senderVersion{};
    std::u16string senderInstanceId{};
    std::u16string messageName{};
    std::u16string payload{};
    std::u16string extraText{};
    Flags flags{};
    // A null text pointer reads as an empty text here and sets this; a null record sets it too.
    bool hadNullText = false;
    // What the rules answered; nullopt when the host answered null.
    std::optional<std::u16string> answer{};
};

struct LogLine {
    int level = 0;
    std::u16string module{};
    std::u16string tag{};
    std::u16string text3{};
    std::u16string functionName{};
    std::u16string format{};
    std::u16string text{};
    // A null module, tag, text3, functionName or format reads as empty and sets this.
    bool hadNullText = false;
};

}  // namespace glyphdeck::host
