/*
 * Converts between values that own their texts and HostMessage, which only points to them.
 * Outbound, WireMessage keeps a copy of the RouteMessage and points the record into it; inbound,
 * readSentMessage copies the texts out, so its result no longer depends on the record.
 */
#include "glyphdeck-host/wire_message.h"

#include <algorithm>

namespace glyphdeck::host {
namespace {

// The flag is only ever set, not cleared, so one flag can collect nulls over a whole series of
// calls.
std::u16string readText(const char16_t* text, bool& hadNullText) {
    if (text != nullptr)
        return text;
    hadNullText = true;
    return {};
}

}  // namespace

// The pointers must lead into texts_, not into the argument, which may be a temporary. A short
// string can keep its characters inside the object itself, so a copied record would still point
// into the old object.
WireMessage::WireMessage(const RouteMessage& message) : texts_(message) {
    const auto pointer = [&](TextField field, const std::u16string& text) -> const char16_t* {
        // Only a listed field goes out null; an empty text that is not listed goes out as a
        // pointer to its terminator.
        const bool goesNull =
            std::find(texts_.nullTexts.begin(), texts_.nullTexts.end(), field) != texts_.nullTexts.end();
        return goesNull ? nullptr : text.c_str();
    };
    record_.version = texts_.version;
    record_.receiverType = pointer(TextField::receiverType, texts_.receiverType);
    record_.receiverId = pointer(TextField::receiverId, texts_.receiverId);
    record_.receiverVersion = pointer(TextField::receiverVersion, texts_.receiverVersion);
    record_.receiverInstanceId = pointer(TextField::receiverInstanceId, texts_.receiverInstanceId);
    record_.senderId = pointer(TextField::senderId, texts_.senderId);
    record_.senderVersion = pointer(TextField::senderVersion, texts_.senderVersion);
    record_.senderInstanceId = pointer(TextField::senderInstanceId, texts_.senderInstanceId);
    record_.messageName = pointer(TextField::messageName, texts_.messageName);
    record_.payload = pointer(TextField::payload, texts_.payload);
    record_.extraText = pointer(TextField::extraText, texts_.extraText);
    // All flags are filled in whatever the version; the version is what tells a reader how many to
    // look at.
    record_.flag0 = texts_.flags[0];
    record_.flag1 = texts_.flags[1];
    record_.flag2 = texts_.flags[2];
    record_.flag3 = texts_.flags[3];
    record_.flag4 = texts_.flags[4];
    record_.flag5 = texts_.flags[5];
    record_.flag6 = texts_.flags[6];
}

SentMessage readSentMessage(const HostMessage* record) {
    SentMessage message;
    if (record == nullptr) {
        message.hadNullText = true;
        return message;
    }
    bool& hadNull = message.hadNullText;
    message.version = record->version;
    message.receiverType = readText(record->receiverType, hadNull);
    message.receiverId = readText(record->receiverId, hadNull);
    message.receiverVersion = readText(record->receiverVersion, hadNull);
    message.receiverInstanceId = readText(record->receiverInstanceId, hadNull);
    message.senderId = readText(record->senderId, hadNull);
    message.senderVersion = readText(record->senderVersion, hadNull);
    message.senderInstanceId = readText(record->senderInstanceId, hadNull);
    message.messageName = readText(record->messageName, hadNull);
    message.payload = readText(record->payload, hadNull);
    message.flags[0] = record->flag0;
    message.flags[1] = record->flag1;
    message.flags[2] = record->flag2;
    // The version is tested before the newer fields are touched, and the steps add up: version 3
    // reads flags 0 to 5 and leaves flag 6 at its default. Below version 2 a null extraText goes
    // unnoticed.
    if (record->version >= 2) {
        message.extraText = readText(record->extraText, hadNull);
        message.flags[3] = record->flag3;
    }
    if (record->version >= 3) {
        message.flags[4] = record->flag4;
        message.flags[5] = record->flag5;
    }
    if (record->version >= 4)
        message.flags[6] = record->flag6;
    return message;
}

}  // namespace glyphdeck::host
