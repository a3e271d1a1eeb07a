#include "glyphdeck-host/scenario_reader.h"

#include <algorithm>
#include <charconv>
#include <fstream>
#include <iterator>
#include <limits>
#include <pugixml.hpp>
#include <set>
#include <sstream>

#include "runtime/utf.h"

namespace glyphdeck::host {
namespace {

constexpr std::chrono::milliseconds kDefaultWaitForTimeout{5000};

const std::vector<std::string> kStepElements = {
    "initialize", "rule", "route", "wait", "waitFor", "finalize", "expectSent", "expectNotSent", "expectLog"};
const std::vector<std::string> kFlagAttributes = {"flag0", "flag1", "flag2", "flag3",
                                                  "flag4", "flag5", "flag6"};
const std::vector<std::string> kArgumentElements = {"appletID", "appletVersion", "appletInstanceID",
                                                    "appletDIR", "isHighDPI"};
const std::vector<std::pair<std::string, TextField>> kTextFields = {
    {"receiverType", TextField::receiverType},
    {"receiverId", TextField::receiverId},
    {"receiverVersion", TextField::receiverVersion},
    {"receiverInstanceId", TextField::receiverInstanceId},
    {"senderId", TextField::senderId},
    {"senderVersion", TextField::senderVersion},
    {"senderInstanceId", TextField::senderInstanceId},
    {"messageName", TextField::messageName},
    {"payload", TextField::payload},
    {"extraText", TextField::extraText}};

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const auto& name : names)
        text += (text.empty() ? "" : ", ") + name;
    return text;
}

struct StringWriter : pugi::xml_writer {
    std::string text;
    void write(const void* data, size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// The text an element stands for: with element children, its inner markup written back raw (the
// whitespace between elements is dropped by the parser); otherwise its text and CDATA as they are.
std::u16string contentOf(pugi::xml_node element) {
    const bool hasMarkup =
        std::any_of(element.children().begin(), element.children().end(),
                    [](pugi::xml_node child) { return child.type() == pugi::node_element; });
    StringWriter writer;
    for (pugi::xml_node child : element.children()) {
        if (hasMarkup) {
            child.print(writer, "", pugi::format_raw, pugi::encoding_utf8);
        } else {
            writer.text += child.value();
        }
    }
    return toUtf16(writer.text);
}

// Names every problem with the file and line of the node it concerns.
class Locator {
  public:
    Locator(std::string_view text, std::string file) : text_(text), file_(std::move(file)) {}

    int lineAt(std::ptrdiff_t offset) const {
        if (offset < 0)
            return 0;
        const auto end = text_.begin() + std::min<std::ptrdiff_t>(offset, std::ssize(text_));
        return 1 + static_cast<int>(std::count(text_.begin(), end, '\n'));
    }
    int lineOf(pugi::xml_node node) const { return lineAt(node.offset_debug()); }

    [[noreturn]] void fail(int line, const std::string& problem) const {
        throw ScenarioError(file_ + (line > 0 ? ":" + std::to_string(line) : "") + ": " + problem);
    }
    [[noreturn]] void fail(pugi::xml_node node, const std::string& problem) const {
        fail(lineOf(node), problem);
    }

  private:
    std::string_view text_;
    std::string file_;
};

// Reads one element's attributes and child elements, and refuses whatever the element does not take.
class ElementReader {
  public:
    ElementReader(pugi::xml_node element, const Locator& locator) : element_(element), locator_(locator) {}

    std::string tag() const { return "<" + std::string(element_.name()) + ">"; }

    bool has(const std::string& name) {
        allowed_.insert(name);
        return element_.attribute(name.c_str()) != nullptr;
    }

    std::optional<std::u16string> text(const std::string& name) {
        if (!has(name))
            return std::nullopt;
        return toUtf16(element_.attribute(name.c_str()).value());
    }

    std::u16string requiredText(const std::string& name) {
        auto value = text(name);
        if (!value)
            fail(tag() + " needs the attribute " + name);
        return *value;
    }

    // A text given either as the attribute `name` or as a child element <name> (text, CDATA or markup).
    std::optional<std::u16string> textOrChild(const std::string& name) {
        auto attribute = text(name);
        auto child = childContent(name);
        if (attribute && child)
            fail(tag() + " gives " + name + " twice: as an attribute and as a child element");
        return attribute ? attribute : child;
    }

    void allowChild(const std::string& name) { allowedChildren_.insert(name); }

    std::optional<std::u16string> childContent(const std::string& name) {
        allowChild(name);
        pugi::xml_node child = element_.child(name.c_str());
        if (!child)
            return std::nullopt;
        if (child.next_sibling(name.c_str()))
            locator_.fail(child.next_sibling(name.c_str()), "a second <" + name + "> in " + tag());
        if (child.first_attribute())
            locator_.fail(child, "<" + name + "> takes no attributes");
        return contentOf(child);
    }

    std::optional<long long> integer(const std::string& name, long long minimum, long long maximum) {
        if (!has(name))
            return std::nullopt;
        const std::string value = element_.attribute(name.c_str()).value();
        long long number = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
        if (error != std::errc() || end != value.data() + value.size() || number < minimum ||
            number > maximum) {
            fail("the attribute " + name + " of " + tag() + " must be a whole number from " +
                 std::to_string(minimum) + " to " + std::to_string(maximum) + ", not \"" + value + "\"");
        }
        return number;
    }

    std::optional<std::chrono::milliseconds> duration(const std::string& name) {
        const auto ms = integer(name, 0, std::numeric_limits<int>::max());
        if (!ms)
            return std::nullopt;
        return std::chrono::milliseconds(*ms);
    }

    bool flag(const std::string& name) {
        if (!has(name))
            return false;
        const std::string value = element_.attribute(name.c_str()).value();
        if (value != "true" && value != "false") {
            fail("the attribute " + name + " of " + tag() + " must be true or false, not \"" + value + "\"");
        }
        return value == "true";
    }

    // Refuses what no read above asked for: unknown attributes, unknown children, stray text.
    void finish() const {
        for (pugi::xml_attribute attribute : element_.attributes()) {
            if (!allowed_.contains(attribute.name())) {
                fail(tag() + " has no attribute " + attribute.name() +
                     (allowed_.empty() ? " (it takes none)" : " (it takes: " + sortedNames(allowed_) + ")"));
            }
        }
        for (pugi::xml_node child : element_.children()) {
            if (child.type() == pugi::node_element && allowedChildren_.contains(child.name()))
                continue;
            if (child.type() == pugi::node_element) {
                locator_.fail(child, "unknown element <" + std::string(child.name()) + "> in " + tag() +
                                         (allowedChildren_.empty()
                                              ? " (it takes no child elements)"
                                              : " (it takes: " + sortedNames(allowedChildren_) + ")"));
            }
            locator_.fail(child,
                          tag() + " takes no text of its own; put it in a child element or an attribute");
        }
    }

    [[noreturn]] void fail(const std::string& problem) const { locator_.fail(element_, problem); }

  private:
    static std::string sortedNames(const std::set<std::string>& names) {
        return joined(std::vector<std::string>(names.begin(), names.end()));
    }

    pugi::xml_node element_;
    const Locator& locator_;
    std::set<std::string> allowed_;
    std::set<std::string> allowedChildren_;
};

SentFilter readSentFilter(ElementReader& reader) {
    SentFilter filter;
    filter.receiverType = reader.text("receiverType");
    filter.receiverId = reader.text("receiverId");
    filter.messageName = reader.text("messageName");
    filter.payload = reader.textOrChild("payload");
    filter.payloadContains = reader.textOrChild("payloadContains");
    for (size_t i = 0; i < kFlagAttributes.size(); ++i) {
        if (auto value = reader.integer(kFlagAttributes[i], 0, 255))
            filter.flags[i] = static_cast<std::uint8_t>(*value);
    }
    return filter;
}

std::u16string commandLineArguments(ElementReader& reader) {
    pugi::xml_document document;
    pugi::xml_node root = document.append_child("CommandLineArguments");
    for (const auto& name : kArgumentElements) {
        if (auto value = reader.text(name))
            root.append_child(name.c_str()).text().set(toUtf8(*value).c_str());
    }
    StringWriter writer;
    document.print(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return toUtf16(writer.text);
}

InitializeStep readInitialize(ElementReader& reader) {
    InitializeStep step;
    const bool anyArgument = std::any_of(kArgumentElements.begin(), kArgumentElements.end(),
                                         [&](const auto& name) { return reader.has(name); });
    const auto rawArguments = reader.childContent("arguments");
    if (rawArguments && anyArgument) {
        reader.fail(
            "<initialize> takes the arguments either as attributes or as an <arguments> child, not both");
    }
    step.argumentsXml = rawArguments ? *rawArguments : commandLineArguments(reader);
    step.options.nullSend = reader.flag("nullSend");
    step.options.nullLog = reader.flag("nullLog");
    step.options.nullInterface = reader.flag("nullInterface");
    step.options.nullArguments = reader.flag("nullArguments");
    return step;
}

std::vector<TextField> readNullTexts(ElementReader& reader) {
    std::vector<TextField> fields;
    const auto value = reader.text("nullTexts");
    if (!value)
        return fields;
    std::istringstream names(toUtf8(*value));
    for (std::string name; names >> name;) {
        const auto known = std::find_if(kTextFields.begin(), kTextFields.end(),
                                        [&](const auto& f) { return f.first == name; });
        if (known == kTextFields.end()) {
            std::vector<std::string> allowed;
            for (const auto& field : kTextFields)
                allowed.push_back(field.first);
            reader.fail("nullTexts names an unknown text field " + name + " (the fields: " + joined(allowed) +
                        ")");
        }
        fields.push_back(known->second);
    }
    return fields;
}

RouteStep readRoute(ElementReader& reader) {
    RouteStep step;
    RouteMessage& message = step.message;
    message.receiverType = reader.text("receiverType").value_or(message.receiverType);
    message.receiverId = reader.text("receiverId").value_or(message.receiverId);
    message.receiverVersion = reader.text("receiverVersion").value_or(u"");
    message.receiverInstanceId = reader.text("receiverInstanceId").value_or(u"");
    message.senderId = reader.text("senderId").value_or(u"");
    message.senderVersion = reader.text("senderVersion").value_or(u"");
    message.senderInstanceId = reader.text("senderInstanceId").value_or(u"");
    message.messageName = reader.requiredText("messageName");
    message.payload = reader.textOrChild("payload").value_or(u"");
    message.extraText = reader.textOrChild("extraText").value_or(u"");
    for (size_t i = 0; i < kFlagAttributes.size(); ++i) {
        if (auto value = reader.integer(kFlagAttributes[i], 0, 255))
            message.flags[i] = static_cast<std::uint8_t>(*value);
    }
    message.version =
        static_cast<std::int32_t>(reader
                                      .integer("version", std::numeric_limits<std::int32_t>::min(),
                                               std::numeric_limits<std::int32_t>::max())
                                      .value_or(message.version));
    message.nullTexts = readNullTexts(reader);
    step.expectedAnswer = reader.textOrChild("expectAnswer");
    return step;
}

LogFilter readLogFilter(ElementReader& reader) {
    LogFilter filter;
    filter.contains = reader.requiredText("contains");
    if (auto level =
            reader.integer("level", std::numeric_limits<int>::min(), std::numeric_limits<int>::max())) {
        filter.level = static_cast<int>(*level);
    }
    filter.tag = reader.text("tag");
    filter.functionName = reader.text("functionName");
    return filter;
}

StepAction readStep(const std::string& name, ElementReader& reader) {
    if (name == "initialize")
        return readInitialize(reader);
    if (name == "rule") {
        RuleStep step;
        step.rule.when = readSentFilter(reader);
        step.rule.answer = reader.textOrChild("answer");
        return step;
    }
    if (name == "route")
        return readRoute(reader);
    if (name == "wait") {
        const auto duration = reader.duration("ms");
        if (!duration)
            reader.fail("<wait> needs the attribute ms");
        return WaitStep{*duration};
    }
    if (name == "waitFor") {
        WaitForStep step;
        step.filter = readSentFilter(reader);
        step.timeout = reader.duration("timeoutMs").value_or(kDefaultWaitForTimeout);
        return step;
    }
    if (name == "finalize") {
        FinalizeStep step;
        step.text = reader.text("text").value_or(u"");
        step.nullText = reader.flag("nullText");
        return step;
    }
    if (name == "expectSent")
        return ExpectSentStep{readSentFilter(reader)};
    if (name == "expectNotSent")
        return ExpectNotSentStep{readSentFilter(reader)};
    return ExpectLogStep{readLogFilter(reader)};
}

ScenarioSettings readSettings(ElementReader& reader) {
    ScenarioSettings settings;
    if (auto ms = reader.integer("workerPeriodMs", 0, std::numeric_limits<int>::max())) {
        settings.workerPeriodMs = static_cast<int>(*ms);
    }
    if (auto ms = reader.integer("retryPeriodMs", 0, std::numeric_limits<int>::max())) {
        settings.retryPeriodMs = static_cast<int>(*ms);
    }
    return settings;
}

}  // namespace

Scenario parseScenario(std::string_view text, const std::string& file) {
    const Locator locator(text, file);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
        locator.fail(locator.lineAt(parsed.offset),
                     std::string("not well-formed XML: ") + parsed.description());

    const pugi::xml_node root = document.document_element();
    if (std::string(root.name()) != "scenario") {
        locator.fail(root, "the root element must be <scenario>, not <" + std::string(root.name()) + ">");
    }
    Scenario scenario;
    scenario.file = file;
    ElementReader rootReader(root, locator);
    scenario.name = toUtf8(rootReader.text("name").value_or(u""));
    rootReader.allowChild("settings");
    for (const auto& name : kStepElements)
        rootReader.allowChild(name);
    rootReader.finish();

    bool seenSettings = false;
    for (pugi::xml_node child : root.children()) {
        const std::string name = child.name();
        ElementReader reader(child, locator);
        if (name == "settings") {
            if (seenSettings)
                reader.fail("a second <settings>; a scenario has at most one");
            if (!scenario.steps.empty())
                reader.fail("<settings> must come before the first step");
            seenSettings = true;
            scenario.settings = readSettings(reader);
        } else {
            StepAction action = readStep(name, reader);
            scenario.steps.push_back(
                Step{scenario.steps.size() + 1, locator.lineOf(child), std::move(action)});
        }
        reader.finish();
    }
    return scenario;
}

Scenario readScenarioFile(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw ScenarioError(path + ": cannot open the scenario file");
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    return parseScenario(text, path);
}

}  // namespace glyphdeck::host
