/*
 * Checks how scenario XML is turned into typed steps and how bad XML is refused. One table pairs
 * malformed documents with a part of the error each must raise, a second pairs the ways of writing
 * a payload with the text they stand for, and a last test reads one scenario that uses every kind
 * of step. Parsing needs no library or host, so only the returned Scenario or the thrown
 * ScenarioError is examined.
 */
#include "glyphdeck-host/scenario_reader.h"

#include <gtest/gtest.h>

namespace glyphdeck::host {
namespace {

struct MalformedCase {
    const char* name;
    const char* xml;
    const char* error;  // a part of the message, with the line where one is known
};

// GoogleTest finds this overload through the type's namespace and prints the case by its name;
// without it a failing case would be shown as raw bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) {
    *os << c.name;
}

class MalformedScenario : public testing::TestWithParam<MalformedCase> {};

// Only a part of the message is compared, so a row can leave out the file name or stop in the
// middle of a list of allowed names. FAIL returns from the test when the parser accepts the text,
// and an exception of another type escapes the catch and fails the test too.
TEST_P(MalformedScenario, IsRefusedWithFileLineAndProblem) {
    try {
        parseScenario(GetParam().xml, "bad.xml");
        FAIL() << "accepted";
    } catch (const ScenarioError& error) {
        EXPECT_NE(std::string(error.what()).find(GetParam().error), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Scenarios, MalformedScenario,
    testing::Values(
        MalformedCase{"Empty", "", "bad.xml:1: not well-formed XML: No document element found"},
        MalformedCase{"NotXml", "<scenario>\n<route messageName='x'>\n</scenario>",
                      "bad.xml:3: not well-formed XML"},
        MalformedCase{"WrongRoot", "<steps/>", "bad.xml:1: the root element must be <scenario>, not <steps>"},
        MalformedCase{"UnknownStep", "<scenario>\n  <rout messageName='x'/>\n</scenario>",
                      "bad.xml:2: unknown element <rout> in <scenario> (it takes: expectLog, expectNotSent"},
        MalformedCase{"UnknownAttribute", "<scenario>\n<route messageName='x' payloads='y'/></scenario>",
                      "bad.xml:2: <route> has no attribute payloads (it takes: expectAnswer, extraText"},
        MalformedCase{"UnknownChild", "<scenario><route messageName='x'><payloadd/></route></scenario>",
                      "unknown element <payloadd> in <route> (it takes: expectAnswer, extraText, payload)"},
        MalformedCase{"MissingMessageName", "<scenario><route/></scenario>",
                      "<route> needs the attribute messageName"},
        MalformedCase{"MissingWaitDuration", "<scenario><wait/></scenario>", "<wait> needs the attribute ms"},
        MalformedCase{"MissingLogText", "<scenario><expectLog level='20'/></scenario>",
                      "<expectLog> needs the attribute contains"},
        MalformedCase{"NotANumber", "<scenario><wait ms='soon'/></scenario>",
                      "the attribute ms of <wait> must be a whole number from 0 to 2147483647, not \"soon\""},
        MalformedCase{"FlagOutOfRange", "<scenario><expectSent flag0='256'/></scenario>",
                      "flag0 of <expectSent> must be a whole number from 0 to 255"},
        MalformedCase{"NotABoolean", "<scenario><initialize nullSend='yes'/></scenario>",
                      "nullSend of <initialize> must be true or false, not \"yes\""},
        MalformedCase{"PayloadTwice",
                      "<scenario><route messageName='x' payload='a'><payload>b</payload></route></scenario>",
                      "<route> gives payload twice"},
        MalformedCase{"SecondPayloadChild",
                      "<scenario><route "
                      "messageName='x'>\n<payload>a</payload>\n<payload>b</payload></route></scenario>",
                      "bad.xml:3: a second <payload> in <route>"},
        MalformedCase{"AttributeOnTextChild",
                      "<scenario><route messageName='x'><payload a='1'/></route></scenario>",
                      "<payload> takes no attributes"},
        MalformedCase{"StrayText", "<scenario>\n  hello\n</scenario>", "<scenario> takes no text of its own"},
        MalformedCase{"StrayTextInStep", "<scenario><route messageName='x'>payload</route></scenario>",
                      "<route> takes no text of its own"},
        MalformedCase{"SecondSettings", "<scenario><settings/>\n<settings/></scenario>",
                      "bad.xml:2: a second <settings>"},
        MalformedCase{"SettingsAfterAStep", "<scenario><finalize/><settings workerPeriodMs='5'/></scenario>",
                      "<settings> must come before the first step"},
        MalformedCase{"ArgumentsTwoWays",
                      "<scenario><initialize appletID='a'><arguments>x</arguments></initialize></scenario>",
                      "takes the arguments either as attributes or as an <arguments> child"},
        MalformedCase{"UnknownNullText",
                      "<scenario><route messageName='x' nullTexts='payload sender'/></scenario>",
                      "nullTexts names an unknown text field sender"}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

TEST(ScenarioReader, MissingFileIsNamed) {
    // The inner catch checks the exact message and throws the error on, since EXPECT_THROW sees
    // only the type and would report a swallowed exception as a missing one.
    EXPECT_THROW(
        {
            try {
                readScenarioFile("/nonexistent/scenario.xml");
            } catch (const ScenarioError& error) {
                EXPECT_STREQ(error.what(), "/nonexistent/scenario.xml: cannot open the scenario file");
                throw;
            }
        },
        ScenarioError);
}

// The route is a complete element, placed alone in a scenario, and the payload is the UTF-16 text
// expected from it.
struct ContentCase {
    const char* name;
    const char* route;
    std::u16string payload;
};

void PrintTo(const ContentCase& c, std::ostream* os) {
    *os << c.name;
}

class PayloadContent : public testing::TestWithParam<ContentCase> {};

TEST_P(PayloadContent, ReadsAsTheTextItStandsFor) {
    const Scenario scenario =
        parseScenario(std::string("<scenario>") + GetParam().route + "</scenario>", "t.xml");
    // Stops the test here if the step is missing, because indexing an empty vector below would be
    // undefined.
    ASSERT_EQ(scenario.steps.size(), 1u);
    // If the step were of another kind, std::get would throw and so fail the test.
    EXPECT_EQ(std::get<RouteStep>(scenario.steps[0].action).message.payload, GetParam().payload);
}

// Text and CDATA children give their character content, so "x &amp; y" in a text child becomes "x
// & y", while the &amp; inside CDATA stays as typed. Markup children are written out again as XML:
// the indentation between elements goes, b='1' becomes b="1", and the ampersand stays escaped so
// that the payload is still well formed. In NonAscii the four UTF-8 bytes of the last character
// become one surrogate pair, two UTF-16 units.
INSTANTIATE_TEST_SUITE_P(
    Forms, PayloadContent,
    testing::Values(
        ContentCase{"Absent", "<route messageName='m'/>", u""},
        ContentCase{"Attribute", "<route messageName='m' payload='&lt;a b=\"1\"/&gt;'/>", u"<a b=\"1\"/>"},
        ContentCase{"ChildText", "<route messageName='m'><payload>x &amp; y</payload></route>", u"x & y"},
        ContentCase{"Cdata",
                    "<route messageName='m'><payload><![CDATA[<?xml "
                    "version=\"1.0\"?><a>&amp;</a>]]></payload></route>",
                    u"<?xml version=\"1.0\"?><a>&amp;</a>"},
        ContentCase{"Markup",
                    "<route messageName='m'><payload>\n  <a b='1'>\n    <c>x &amp; y</c>\n    <d/>\n  "
                    "</a>\n</payload></route>",
                    u"<a b=\"1\"><c>x &amp; y</c><d/></a>"},
        ContentCase{"NonAscii", "<route messageName='m' payload='Sch\xc3\xb6n \xf0\x9f\x98\x80'/>",
                    u"Sch\u00f6n \U0001F600"}),
    [](const testing::TestParamInfo<ContentCase>& info) { return info.param.name; });

// Each kind of step appears at least once with some attributes left out, so the checks cover both
// the values given and the defaults filled in.
TEST(ScenarioReader, ReadsEveryStepWithItsDefaults) {
    const Scenario scenario = parseScenario(R"(<scenario name="all">
  <settings workerPeriodMs="20" retryPeriodMs="80"/>
  <initialize appletID="Glyphdeck_BL" isHighDPI="true" nullLog="true"/>
  <rule receiverId="Z4Prefs_CoreExt" messageName="GetPref"><answer><pref v="1"/></answer></rule>
  <rule messageName="Silent"/>
  <route messageName="Init" version="1" flag2="1" nullTexts="payload senderId" expectAnswer=""/>
  <wait ms="10"/>
  <waitFor messageName="SWITCH_SCREEN"/>
  <expectSent receiverId="Glyphdeck_UI" payloadContains="Synced" flag1="1"/>
  <expectNotSent messageName="Bogus"/>
  <expectLog contains="Initialize called" level="30" tag=""/>
  <finalize nullText="true"/>
</scenario>)",
                                            "all.xml");
    EXPECT_EQ(scenario.name, "all");
    EXPECT_EQ(scenario.settings.workerPeriodMs, 20);
    EXPECT_EQ(scenario.settings.retryPeriodMs, 80);
    ASSERT_EQ(scenario.steps.size(), 10u);
    EXPECT_EQ(scenario.steps[0].number, 1u);
    EXPECT_EQ(scenario.steps[0].line, 3);

    const auto& init = std::get<InitializeStep>(scenario.steps[0].action);
    // The attributes become child elements in the order written, and only those given appear. The
    // nullLog attribute goes to the options instead and leaves no trace in the arguments.
    EXPECT_EQ(init.argumentsXml,
              u"<CommandLineArguments><appletID>Glyphdeck_BL</appletID><isHighDPI>true</isHighDPI></"
              u"CommandLineArguments>");
    EXPECT_TRUE(init.options.nullLog);
    EXPECT_FALSE(init.options.nullSend);

    EXPECT_EQ(std::get<RuleStep>(scenario.steps[1].action).rule.answer, u"<pref v=\"1\"/>");
    EXPECT_EQ(std::get<RuleStep>(scenario.steps[1].action).rule.when.receiverId, u"Z4Prefs_CoreExt");
    // A rule without an answer holds no value, which differs from a rule that answers with an
    // empty text.
    EXPECT_EQ(std::get<RuleStep>(scenario.steps[2].action).rule.answer, std::nullopt);

    const auto& route = std::get<RouteStep>(scenario.steps[3].action);
    // The route gives no receiver, so these two values are the reader's defaults.
    EXPECT_EQ(route.message.receiverType, u"Applet");
    EXPECT_EQ(route.message.receiverId, u"Glyphdeck_BL");
    EXPECT_EQ(route.message.version, 1);
    // The digit in the attribute name is the index: flag2="1" sets the third of the seven flags
    // and leaves the others 0.
    EXPECT_EQ(route.message.flags, (Flags{0, 0, 1, 0, 0, 0, 0}));
    // The fields keep the order in which nullTexts lists them.
    EXPECT_EQ(route.message.nullTexts, (std::vector<TextField>{TextField::payload, TextField::senderId}));
    // An empty expectAnswer still asks for a check, namely that the answer is the empty text; a
    // route without the attribute checks nothing.
    EXPECT_EQ(route.expectedAnswer, u"");

    EXPECT_EQ(std::get<WaitStep>(scenario.steps[4].action).duration, std::chrono::milliseconds(10));
    // No timeoutMs is given, so this is the default wait of five seconds.
    EXPECT_EQ(std::get<WaitForStep>(scenario.steps[5].action).timeout, std::chrono::milliseconds(5000));
    const auto& sent = std::get<ExpectSentStep>(scenario.steps[6].action).filter;
    EXPECT_EQ(sent.payloadContains, u"Synced");
    EXPECT_EQ(sent.flags[1], 1);
    // An attribute that was left out stays unset in the filter. The expectLog step shows the other
    // case: its tag="" is kept as an empty text to compare with.
    EXPECT_FALSE(sent.messageName.has_value());
    const auto& log = std::get<ExpectLogStep>(scenario.steps[8].action).filter;
    EXPECT_EQ(log.level, 30);
    EXPECT_EQ(log.tag, u"");
    EXPECT_TRUE(std::get<FinalizeStep>(scenario.steps[9].action).nullText);
}

}  // namespace
}  // namespace glyphdeck::host
