/*
 * Serialises an analytics event as an event document in two shapes. The umr form gives the codes
 * elements of their own and puts only params into eventParamData, while the ingest form writes
 * everything as named eventParam entries there. Both walk the same table of optional fields and
 * build through a local EventDocument, so the event itself is left unchanged and can be serialised
 * repeatedly.
 */
#include "runtime/analytics_event.h"

#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

// The defaults are added below this count: 3 dimensions still get them, 4 do not.
constexpr size_t kDefaultDimensionThreshold = 4;

// An <event/> document and its eventParamData element, to which eventParam children are added.
// The fields written only when set: their element in the umr form, their parameter in the ingest form.
struct OptionalField {
    // Narrow because it becomes an element name; ingestName is UTF-16 because it is joined to the
    // prefix and written as an attribute value.
    const char* umrName;
    const char16_t* ingestName;
    // A pointer to member, so that one constant table serves whichever event is being serialised.
    std::u16string AnalyticsEvent::*member;
};

// The order of the rows is the order of output in both forms.
constexpr OptionalField kOptionalFields[] = {
    {"eventSubCode", u"event_subcode", &AnalyticsEvent::eventSubCode},
    {"userGuid", u"userGuid", &AnalyticsEvent::userGuid},
    {"eventReqActionCode", u"eventReqActionCode", &AnalyticsEvent::eventReqActionCode},
    {"userTID", u"userTID", &AnalyticsEvent::userTID},
    {"blob", u"blob", &AnalyticsEvent::blob},
};

// document must stay declared before root: members are initialised in declaration order, and root
// is obtained from document.
struct EventDocument {
    XmlDocument document;
    XmlNode root;

    EventDocument() : root(document.loadTemplate(u"<event/>")) {}

    void addText(const char* name, std::u16string_view text) { appendTextElement(root, name, text); }

    XmlNode addParamData() { return appendTextElement(root, "eventParamData", u""); }

    static void addParam(XmlNode paramData, std::u16string_view name, std::u16string_view value) {
        appendAttribute(appendTextElement(paramData, "eventParam", value), u"name", name);
    }
};

}  // namespace

bool AnalyticsEvent::addParam(const char16_t* key, const char16_t* value) {
    // Tested first because a string cannot be built from a null pointer. An empty key or value is
    // accepted.
    if (key == nullptr || value == nullptr)
        return false;
    params.emplace_back(key, value);
    return true;
}

// eventCode is written even when empty, unlike the optional fields. Dimensions do not appear in
// this form.
std::u16string AnalyticsEvent::toUmrXml() const {
    EventDocument event;
    event.addText("eventCode", eventCode);
    for (const OptionalField& field : kOptionalFields) {
        if (const std::u16string& value = this->*field.member; !value.empty())
            event.addText(field.umrName, value);
    }
    const XmlNode paramData = event.addParamData();
    for (const auto& [name, value] : params)
        EventDocument::addParam(paramData, name, value);
    return event.document.toXmlString();
}

std::u16string AnalyticsEvent::toIngestXml() const {
    EventDocument event;
    const XmlNode paramData = event.addParamData();
    // Goes before params, the event code and the optional fields, so a param "size" is sent as
    // "hxw.size". Dimensions keep their names unprefixed.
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
    // Only the count decides, not the names: 3 dimensions leave as 7 entries, 4 leave as 4.
    if (dimensions.size() < kDefaultDimensionThreshold) {
        EventDocument::addParam(paramData, u"event.workflow", u"Debug");
        EventDocument::addParam(paramData, u"event.subtype", u"log");
        EventDocument::addParam(paramData, u"event.subcategory", u"HXW");
        EventDocument::addParam(paramData, u"event.type", u"debug");
    }
    return event.document.toXmlString();
}

std::u16string buildEventParamsXml(const AnalyticsEvent::Pairs& params) {
    EventDocument event;
    const XmlNode paramData = event.addParamData();
    for (const auto& [name, value] : params)
        EventDocument::addParam(paramData, name, value);
    return event.document.toXmlString();
}

}  // namespace glyphdeck
