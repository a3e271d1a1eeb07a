// The <request> the panel sends the font agent: its type and id, then what that type carries. A plain
// value record, built by the sender and serialised once.
#pragma once

#include <optional>
#include <string>

namespace glyphdeck {

// Every field has an initialiser, so that a designated initialiser may leave it out.
struct AgentRequest {
    std::u16string type{};
    std::u16string requestId{};
    // A retry's one font.
    std::optional<std::u16string> fontId{};
    // A preference update's sync status, sent inside <preferences>.
    std::optional<std::u16string> syncStatus{};
};

// The serialised <request> document; an element is written for each field that is set.
std::u16string buildAgentRequestXml(const AgentRequest& request);

}  // namespace glyphdeck
