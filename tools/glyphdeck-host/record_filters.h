// Criteria that pick out recorded messages and log lines: used by answer rules, by waits and by a
// scenario's expectations. An unset criterion matches anything. Plain values; no thread rule.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "glyphdeck-host/host_records.h"

namespace glyphdeck::host {

struct SentFilter {
    std::optional<std::u16string> receiverType{};
    std::optional<std::u16string> receiverId{};
    std::optional<std::u16string> messageName{};
    std::optional<std::u16string> payload{};  // the whole payload, exactly
    std::optional<std::u16string> payloadContains{};
    std::array<std::optional<std::uint8_t>, 7> flags{};

    bool matches(const SentMessage& message) const { return criteriaMet(message) == criteriaSet(); }
    bool operator()(const SentMessage& message) const { return matches(message); }
    int criteriaSet() const;
    // How many of the set criteria the message meets; names the closest record when none matches.
    int criteriaMet(const SentMessage& message) const;
};

struct LogFilter {
    std::u16string contains{};  // a part of the formatted text; empty matches every line
    std::optional<int> level{};
    std::optional<std::u16string> tag{};
    std::optional<std::u16string> functionName{};

    bool matches(const LogLine& line) const { return criteriaMet(line) == criteriaSet(); }
    bool operator()(const LogLine& line) const { return matches(line); }
    int criteriaSet() const;
    int criteriaMet(const LogLine& line) const;
};

}  // namespace glyphdeck::host
