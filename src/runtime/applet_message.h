// The internal message record: the wire record's fields as owned UTF-16 strings. Incoming records are
// copied into one on entry; every outgoing message is built as one and marshalled into its own wire
// block right before the host is called. One record belongs to one thread at a time.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "glyphdeck/host_abi.h"

namespace glyphdeck {

// Whether the copy made on entry takes the payload, or leaves it where the host holds it.
enum class WirePayload { copy, leave };

// The two flag bytes a sender sets on an outgoing record; what they mean is the host's.
struct OutgoingFlags {
    bool flag0 = false;
    bool flag2 = false;
};

struct AppletMessage {
    AppletMessage();
    AppletMessage(const AppletMessage& other);
    // Copies the ten texts and the seven flags; each record keeps its own wire block.
    AppletMessage& operator=(const AppletMessage& other);
    ~AppletMessage();

    // The copy made on entry: the nine texts and flag0 to flag2, then the fields the record's
    // version has; the payload unless it is left (a payload handler reads it where the host holds
    // it). REQUIRES: the nine text pointers receiverType to payload are non-null.
    static AppletMessage fromWire(const HostMessage& wire, WirePayload payload = WirePayload::copy);

    // Fills the wire block (version 4, pointers into this record's strings) and returns it. The
    // pointers stay valid while the record lives unmodified.
    const HostMessage& marshal();

    std::u16string receiverType = u"Invalid";
    std::u16string receiverId;
    std::u16string receiverVersion;
    std::u16string receiverInstanceId;
    std::u16string senderId;
    std::u16string senderVersion;
    std::u16string senderInstanceId;
    std::u16string extraText;
    std::u16string messageName;
    std::u16string payload;
    uint8_t flag0 = 0;
    uint8_t flag1 = 1;
    uint8_t flag2 = 0;
    uint8_t flag3 = 0;
    uint8_t flag4 = 0;
    uint8_t flag5 = 0;
    uint8_t flag6 = 0;

  private:
    std::unique_ptr<HostMessage> wireBlock;
};

}  // namespace glyphdeck
