// The host's side of the wire record: building a HostMessage that owns its texts, to route it to the
// library, and reading one the library sent. Plain values; no thread rule.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "glyphdeck-host/host_records.h"
#include "glyphdeck/host_abi.h"

namespace glyphdeck::host {

enum class TextField {
    receiverType,
    receiverId,
    receiverVersion,
    receiverInstanceId,
    senderId,
    senderVersion,
    senderInstanceId,
    messageName,
    payload,
    extraText
};

// A message the host routes to the library, field by field; the defaults are an ordinary message
// for the panel.
struct RouteMessage {
    std::u16string receiverType = u"Applet";
    std::u16string receiverId = u"Glyphdeck_BL";
    std::u16string receiverVersion{};
    std::u16string receiverInstanceId{};
    std::u16string senderId{};
    std::u16string senderVersion{};
    std::u16string senderInstanceId{};
    std::u16string messageName{};
    std::u16string payload{};
    std::u16string extraText{};
    Flags flags{};
    std::int32_t version = 4;
    std::vector<TextField> nullTexts{};  // these pointers go out null, for tests of the boundary
};

// Owns the texts the record points into; the record is valid while this object lives unmoved.
class WireMessage {
  public:
    explicit WireMessage(const RouteMessage& message);
    WireMessage(const WireMessage&) = delete;
    WireMessage& operator=(const WireMessage&) = delete;

    const HostMessage* record() const { return &record_; }

  private:
    RouteMessage texts_;
    HostMessage record_{};
};

// Copies a record the library sent, reading only the fields its version has. A null record or text
// pointer reads as empty and sets hadNullText.
SentMessage readSentMessage(const HostMessage* record);

}  // namespace glyphdeck::host
