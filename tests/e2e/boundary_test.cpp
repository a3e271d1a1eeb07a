// The three exports of the built library, called as a host calls them; each test loads a fresh copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "glyphdeck-host/fake_host.h"
#include "glyphdeck-host/wire_message.h"
#include "library_start.h"

namespace glyphdeck::host {
namespace {

// A release function used only for its address: a test puts it in the outFree slot beforehand and
// can then tell whether the library wrote to the slot.
int untouched(void*) {
    return 0;
}

// "level module/tag/text3/functionName text" of each line, one per line.
std::u16string rendered(const std::vector<LogLine>& lines, const std::u16string& containing = u"") {
    // The default empty filter is found at position 0 of any text, so it keeps every line.
    std::u16string text;
    for (const LogLine& line : lines) {
        if (line.text.find(containing) == std::u16string::npos)
            continue;
        const std::string level = std::to_string(line.level);
        // The level is a narrow string of ASCII digits, so copying it char by char through
        // iterators widens it correctly.
        text += std::u16string(level.begin(), level.end()) + u" " + line.module + u"/" + line.tag + u"/" +
                line.text3 + u"/" + line.functionName + u" " + line.text + u"\n";
    }
    return text;
}

// The fixture only creates the host. Each test calls initialize itself, because several of them
// pass different options or check what a refused or repeated call does.
class BoundaryTest : public ::testing::Test {
  protected:
    FakeHost host{GLYPHDECK_LIBRARY_PATH};
};

TEST_F(BoundaryTest, StatusAndEmptyAnswersComeWithoutReleaseFunction) {
    ASSERT_EQ(host.initialize(kArguments), 0);
    // The second payload lacks its end tag, so it does not parse and the answer is Failure. An
    // unknown name and the name "init" both get an answer that is empty but not null, which is why
    // text and isNull are checked separately.
    const std::pair<RouteMessage, const char16_t*> cases[] = {
        {RouteMessage{.messageName = u"UserContextData", .payload = u"<feature-response/>"}, u"Success"},
        {RouteMessage{.messageName = u"UserContextData", .payload = u"<feature-response>"}, u"Failure"},
        {RouteMessage{.messageName = u"Bogus"}, u""},
        {RouteMessage{.messageName = u"init"}, u""},
    };
    for (const auto& [message, expected] : cases) {
        const Answer answer = host.route(message);
        EXPECT_EQ(answer.text, expected);
        EXPECT_FALSE(answer.isNull);
        EXPECT_FALSE(answer.hadFreeFunction);
    }
}

TEST_F(BoundaryTest, NullRecordOrTextIsInvalidArguments) {
    ASSERT_EQ(host.initialize(kArguments), 0);
    // Drops what initialize logged and sent, so the empty checks at the end speak only of the
    // rejected calls.
    host.clearRecords();
    AnswerFreeFn outFree = untouched;
    EXPECT_EQ(std::u16string(host.processMessageRaw(nullptr, &outFree)), u"InvalidArguments");
    for (const TextField field : {TextField::receiverType, TextField::receiverInstanceId,
                                  TextField::messageName, TextField::payload}) {
        // One text is null at a time while the message name is otherwise a known one, so the null
        // alone accounts for the answer.
        const WireMessage wire(RouteMessage{.messageName = u"UserContextData", .nullTexts = {field}});
        EXPECT_EQ(std::u16string(host.processMessageRaw(wire.record(), &outFree)), u"InvalidArguments");
    }
    // The slot still holds the sentinel: a rejected call does not even reset it to null.
    EXPECT_EQ(outFree, &untouched);
    EXPECT_TRUE(host.logs().empty());
    EXPECT_TRUE(host.sent().empty());
}

TEST_F(BoundaryTest, InitializeAndFinalizeLogTheirCall) {
    ASSERT_EQ(host.initialize(kArguments), 0);
    EXPECT_EQ(rendered(host.logs(), u"Initialize called"),
              u"30 SerifonBL/// Initialize called: " + std::u16string(kArguments) + u"\n");
    host.clearRecords();
    EXPECT_EQ(host.finalize(u"unloading"), 0);
    // A null reason is accepted with the same result but adds no line, so the log compared next
    // holds just the line of the first call.
    EXPECT_EQ(host.finalize(nullptr), 0);
    EXPECT_EQ(rendered(host.logs()), u"30 SerifonBL/// Finalize called: unloading\n");
}

// A null argument text or a null interface still returns 0, so the return value does not show the
// refusal. The absence of logs and sends does.
TEST_F(BoundaryTest, RefusedInitializeStartsNothing) {
    EXPECT_EQ(host.initialize(kArguments, {.nullArguments = true}), 0);
    EXPECT_EQ(host.initialize(kArguments, {.nullInterface = true}), 0);
    EXPECT_TRUE(host.logs().empty());
    EXPECT_TRUE(host.sent().empty());
    // Neither refusal counts as the one start of this load.
    EXPECT_EQ(host.initialize(kArguments), 0);
    EXPECT_FALSE(host.logs().empty());
}

TEST_F(BoundaryTest, SecondInitializeIsIgnored) {
    ASSERT_EQ(host.initialize(kArguments), 0);
    // The first call has logged and sent by now. Without clearing, its records would hide whether
    // the second call did anything.
    host.clearRecords();
    EXPECT_EQ(host.initialize(kArguments), 0);
    EXPECT_TRUE(host.logs().empty());
    EXPECT_TRUE(host.sent().empty());
}

// Losing the log function must cost nothing but the log: routing answers as usual and messages
// still go out, which the last check confirms.
TEST_F(BoundaryTest, WithoutLogFunctionNothingIsLogged) {
    ASSERT_EQ(host.initialize(kArguments, {.nullLog = true}), 0);
    EXPECT_EQ(host.route(u"Bogus").text, u"");
    EXPECT_EQ(host.route(u"UserContextData", u"<feature-response/>").text, u"Success");
    EXPECT_EQ(host.finalize(u"bye"), 0);
    EXPECT_TRUE(host.logs().empty());
    EXPECT_FALSE(host.sent().empty());
}

// The mirror case: with no send function the answers and the log lines remain.
TEST_F(BoundaryTest, WithoutSendFunctionNothingIsSent) {
    ASSERT_EQ(host.initialize(kArguments, {.nullSend = true}), 0);
    EXPECT_EQ(host.route(u"UserContextData", u"<feature-response/>").text, u"Success");
    EXPECT_TRUE(host.sent().empty());
    EXPECT_FALSE(host.logs().empty());
}

TEST_F(BoundaryTest, LoneSurrogatesAndHugePayloadsAreAnswered) {
    ASSERT_EQ(host.initialize(kArguments), 0);
    EXPECT_EQ(
        host.route(u"UserContextData", u"<feature-response>\xD800<a k=\"\xDC00\"/></feature-response>").text,
        u"Success");
    // The payload is a lone high surrogate. With no element left to parse the answer is Failure,
    // whereas in the message above the lone surrogates sit inside well-formed markup and do no
    // harm.
    EXPECT_EQ(host.route(u"UserContextData", u"\xDBFF").text, u"Failure");
    EXPECT_EQ(host.route(u"Bogus\xD800", u"\xDC00").text, u"");
    // The log line carries the unknown name with its lone surrogate unchanged, not replaced or
    // dropped.
    EXPECT_EQ(
        rendered(host.logs(), u"Bogus"),
        u"20 SerifonBL/AppletMessageManager//MethodNotFound WARN: Bogus\xD800 message is not defined\n");
    // The text is 1 << 20, that is 1,048,576, units long.
    const std::u16string huge =
        u"<feature-response>" + std::u16string(1 << 20, u'x') + u"</feature-response>";
    EXPECT_EQ(host.route(u"UserContextData", huge).text, u"Success");
}

TEST_F(BoundaryTest, EveryHeapAnswerOfTheHostIsReleased) {
    // Added before initialize, so that requests sent during the start can already be answered from
    // it.
    host.addRule(
        {SentFilter{.receiverId = u"LocManager_CoreExt"}, u"<localizedData><data>x</data></localizedData>"});
    ASSERT_EQ(host.initialize(kArguments), 0);
    host.route(u"UserContextData", u"<feature-response/>");
    EXPECT_EQ(host.finalize(u""), 0);
    // Unloading comes before the ledger is read, so answers released as late as the unload still
    // count as released.
    host.unload();
    const AnswerLedger ledger = host.answerLedger();
    // Without at least one answer handed out, the two checks below would pass without proving
    // anything.
    EXPECT_GT(ledger.handedOut, 0u);
    EXPECT_EQ(ledger.outstanding(), 0u);
    EXPECT_EQ(ledger.badReleases, 0u);
}

}  // namespace
}  // namespace glyphdeck::host
