// One analytics event and its two serialised forms (umr and ingest). Built by a sender for one send
// and then discarded.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace glyphdeck {

struct AnalyticsEvent {
    using Pairs = std::vector<std::pair<std::u16string, std::u16string>>;

    // Appends the pair (duplicates kept); false, nothing added, when either pointer is null.
    bool addParam(const char16_t* key, const char16_t* value);
    // The event's two serialised forms.
    std::u16string toUmrXml() const;
    std::u16string toIngestXml() const;

    Pairs params;
    Pairs dimensions;
    std::u16string eventCode;
    std::u16string eventSubCode;
    std::u16string userGuid;
    std::u16string eventReqActionCode;
    std::u16string userTID;
    std::u16string blob;
};

// An <event/> payload that holds the params alone, as they stand: no prefix, no event code, no
// default dimensions.
std::u16string buildEventParamsXml(const AnalyticsEvent::Pairs& params);

}  // namespace glyphdeck
