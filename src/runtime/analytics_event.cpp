#include "runtime/analytics_event.h"

#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

constexpr size_t kDefaultDimensionThreshold = 4;

// An <event/> document and its eventParamData element, to which eventParam children are added.
// The fields written only when set: their element in the umr form, their parameter in the ingest form.
struct OptionalField {
    const char16_t* umrName;
    const char16_t* ingestName;
    std::u16string AnalyticsEvent::*member;
};

constexpr OptionalField kOptionalFields[] = {
    {u"eventSubCode", u"event_subcode", &AnalyticsEvent::eventSubCode},
    {u"userGuid", u"userGuid", &AnalyticsEvent::userGuid},
    {u"eventReqActionCode", u"eventReqActionCode", &AnalyticsEvent::eventReqActionCode},
    {u"userTID", u"userTID", &AnalyticsEvent::userTID},
    {u"blob", u"blob", &AnalyticsEvent::blob},
};

struct EventDocument {
    XmlDocument document;
    XmlNode root;

    EventDocument() : root(document.loadTemplate(u"<event/>")) {}

    void addText(std::u16string_view name, std::u16string_view text) {
        XmlNode ignored;
        appendChildWithText(name, text, root, ignored);
    }

    XmlNode addParamData() {
        XmlNode paramData;
        appendChildWithText(u"eventParamData", u"", root, paramData);
        return paramData;
    }

    static void addParam(XmlNode paramData, std::u16string_view name, std::u16string_view value) {
        XmlNode param;
        appendChildWithText(u"eventParam", value, paramData, param);
        appendAttribute(param, u"name", name);
    }
};

}  // namespace

bool AnalyticsEvent::addParam(const char16_t* key, const char16_t* value) {
    if (key == nullptr || value == nullptr)
        return false;
    params.emplace_back(key, value);
    return true;
}

bool AnalyticsEvent::toUmrXml(std::u16string& out) const {
    EventDocument event;
    event.addText(u"eventCode", eventCode);
    for (const OptionalField& field : kOptionalFields) {
        if (const std::u16string& value = this->*field.member; !value.empty())
            event.addText(field.umrName, value);
    }
    const XmlNode paramData = event.addParamData();
    for (const auto& [name, value] : params)
        EventDocument::addParam(paramData, name, value);
    return event.document.toXmlString(out);
}

bool AnalyticsEvent::toIngestXml(std::u16string& out) const {
    EventDocument event;
    const XmlNode paramData = event.addParamData();
    const std::u16string prefix = u"hxw.";
    for (const auto& [name, value] : params)
        EventDocument::addParam(paramData, prefix + name, value);
    EventDocument::addParam(paramData, prefix + u"event_code", eventCode);
    for (const OptionalField& field : kOptionalFields) {
        if (const std::u16string& value = this->*field.member; !value.empty())
            EventDocument::addParam(paramData, prefix + field.ingestName, value);
    }
    for (const auto& [name, value] : dimensions)
        EventDocument::addParam(paramData, name, value);
    if (dimensions.size() < kDefaultDimensionThreshold) {
        EventDocument::addParam(paramData, u"event.workflow", u"Debug");
        EventDocument::addParam(paramData, u"event.subtype", u"log");
        EventDocument::addParam(paramData, u"event.subcategory", u"HXW");
        EventDocument::addParam(paramData, u"event.type", u"debug");
    }
    return event.document.toXmlString(out);
}

std::u16string buildEventParamsXml(const AnalyticsEvent::Pairs& params) {
    EventDocument event;
    const XmlNode paramData = event.addParamData();
    for (const auto& [name, value] : params)
        EventDocument::addParam(paramData, name, value);
    std::u16string payload;
    event.document.toXmlString(payload);
    return payload;
}

}  // namespace glyphdeck
