/*
 * Converts between the host's wire record, which holds bare pointers, and a record that owns its
 * strings. Incoming data passes through fromWire, which reads only the fields the record's version
 * covers; outgoing data is exposed by marshal through a wire block that belongs to the record.
 * Because that block points into the strings, marshal has to run after the last change to the
 * record.
 */
#include "runtime/applet_message.h"

namespace glyphdeck {
namespace {

std::unique_ptr<HostMessage> freshWireBlock() {
    auto block = std::make_unique<HostMessage>();
    block->version = 1;
    return block;
}

}  // namespace

AppletMessage::AppletMessage() : wireBlock(freshWireBlock()) {}

AppletMessage::AppletMessage(const AppletMessage& other) : wireBlock(freshWireBlock()) {
    *this = other;
}

// wireBlock is deliberately not copied: the other block may point into the other record's strings.
// If this record was marshalled before, its block is out of date after the assignment and marshal
// must run again.
AppletMessage& AppletMessage::operator=(const AppletMessage& other) {
    if (this == &other)
        return *this;
    receiverType = other.receiverType;
    receiverId = other.receiverId;
    receiverVersion = other.receiverVersion;
    receiverInstanceId = other.receiverInstanceId;
    senderId = other.senderId;
    senderVersion = other.senderVersion;
    senderInstanceId = other.senderInstanceId;
    extraText = other.extraText;
    messageName = other.messageName;
    payload = other.payload;
    flag0 = other.flag0;
    flag1 = other.flag1;
    flag2 = other.flag2;
    flag3 = other.flag3;
    flag4 = other.flag4;
    flag5 = other.flag5;
    flag6 = other.flag6;
    return *this;
}

AppletMessage::~AppletMessage() = default;

AppletMessage AppletMessage::fromWire(const HostMessage& wire, WirePayload payload) {
    AppletMessage message;
    message.receiverType = wire.receiverType;
    message.receiverId = wire.receiverId;
    message.receiverVersion = wire.receiverVersion;
    message.receiverInstanceId = wire.receiverInstanceId;
    message.senderId = wire.senderId;
    message.senderVersion = wire.senderVersion;
    message.senderInstanceId = wire.senderInstanceId;
    message.messageName = wire.messageName;
    // When the payload is left, message.payload stays empty and wire.payload is not read.
    if (payload == WirePayload::copy)
        message.payload = wire.payload;
    message.flag0 = wire.flag0;
    message.flag1 = wire.flag1;
    message.flag2 = wire.flag2;
    // The version tests add up: a version 3 record passes this one and the next, giving extraText
    // and flag3 to flag5, while flag6 keeps its default 0.
    if (wire.version >= 2) {
        // A newer record may still carry no extra text; it is then taken as empty.
        if (wire.extraText != nullptr)
            message.extraText = wire.extraText;
        message.flag3 = wire.flag3;
    }
    if (wire.version >= 3) {
        message.flag4 = wire.flag4;
        message.flag5 = wire.flag5;
    }
    if (wire.version >= 4)
        message.flag6 = wire.flag6;
    return message;
}

// The same block is refilled on each call, so a reference from an earlier call shows the new
// values.
const HostMessage& AppletMessage::marshal() {
    HostMessage& wire = *wireBlock;
    // Announces all the fields set below; by the tests in fromWire, a lower number would hide some
    // of extraText and flag3 to flag6 from a reader.
    wire.version = 4;
    wire.receiverType = receiverType.c_str();
    wire.receiverId = receiverId.c_str();
    wire.receiverVersion = receiverVersion.c_str();
    wire.receiverInstanceId = receiverInstanceId.c_str();
    wire.senderId = senderId.c_str();
    wire.senderVersion = senderVersion.c_str();
    wire.senderInstanceId = senderInstanceId.c_str();
    wire.messageName = messageName.c_str();
    wire.payload = payload.c_str();
    wire.extraText = extraText.c_str();
    wire.flag0 = flag0;
    wire.flag1 = flag1;
    wire.flag2 = flag2;
    wire.flag3 = flag3;
    wire.flag4 = flag4;
    wire.flag5 = flag5;
    wire.flag6 = flag6;
    return wire;
}

}  // namespace glyphdeck
