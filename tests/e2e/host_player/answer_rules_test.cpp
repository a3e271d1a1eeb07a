/*
 * Tests the fake host's side of the conversation without loading the library. The first part feeds
 * rules and a sent message straight to AnswerRules and compares the chosen answer. The second
 * calls the C functions of a HostInterface, which reach whichever HostRecorder a RecorderBinding
 * has bound, and then reads back the recorder's messages, log lines and ledger of answers. A
 * binding must therefore exist before a function of the interface is called.
 */
#include "glyphdeck-host/answer_rules.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "glyphdeck-host/host_callbacks.h"
#include "glyphdeck-host/wire_message.h"

namespace glyphdeck::host {
namespace {

// Sets just the fields the rule filters look at; the rest keep their defaults.
SentMessage message(std::u16string receiverId, std::u16string messageName, std::u16string payload = u"") {
    SentMessage sent;
    sent.receiverId = std::move(receiverId);
    sent.messageName = std::move(messageName);
    sent.payload = std::move(payload);
    return sent;
}

// The rules are listed in the order they are added, which decides between several that match. An
// expected nullopt stands for the null answer, as distinct from an empty text.
struct RuleCase {
    const char* name;
    std::vector<AnswerRule> rules;
    SentMessage sent;
    std::optional<std::u16string> expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name instead
// of the bytes of the struct.
void PrintTo(const RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class AnswerRuleMatching : public testing::TestWithParam<RuleCase> {};

TEST_P(AnswerRuleMatching, LatestMatchingRuleAnswers) {
    AnswerRules rules;
    for (const auto& rule : GetParam().rules)
        rules.add(rule);
    EXPECT_EQ(rules.answerFor(GetParam().sent), GetParam().expected);
}

// Shared by several cases as the rule that names both receiver and message, so each case can vary
// one side and show that it no longer matches.
const AnswerRule kPrefsTrue{{.receiverId = u"Z4Prefs_CoreExt", .messageName = u"GetPref"}, u"true"};

// A filter field left out matches anything. The latest matching rule decides even when its answer
// is null: after kPrefsTrue, a rule for the same receiver with nullopt turns "true" into null. A
// later rule that does not match is passed over, so one for SetPref leaves GetPref at "true". The
// lambda at the end makes each case's name part of the test name, so names must be unique and
// purely alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Rules, AnswerRuleMatching,
    testing::Values(
        RuleCase{"NoRuleAnswersNull", {}, message(u"Z4Prefs_CoreExt", u"GetPref"), std::nullopt},
        RuleCase{"ReceiverAndName", {kPrefsTrue}, message(u"Z4Prefs_CoreExt", u"GetPref"), u"true"},
        RuleCase{
            "OtherNameDoesNotMatch", {kPrefsTrue}, message(u"Z4Prefs_CoreExt", u"SetPref"), std::nullopt},
        RuleCase{
            "OtherReceiverDoesNotMatch", {kPrefsTrue}, message(u"Glyphdeck_UI", u"GetPref"), std::nullopt},
        RuleCase{
            "WildcardReceiver", {{{.messageName = u"GetPref"}, u"any"}}, message(u"X", u"GetPref"), u"any"},
        RuleCase{"WildcardName", {{{.receiverId = u"X"}, u"any"}}, message(u"X", u"Whatever"), u"any"},
        RuleCase{"PayloadSubstring",
                 {{{.messageName = u"GetPref", .payloadContains = u"<key>sync</key>"}, u"on"}},
                 message(u"P", u"GetPref", u"<r><key>sync</key></r>"),
                 u"on"},
        RuleCase{"PayloadSubstringMissing",
                 {{{.messageName = u"GetPref", .payloadContains = u"<key>sync</key>"}, u"on"}},
                 message(u"P", u"GetPref", u"<r><key>other</key></r>"),
                 std::nullopt},
        RuleCase{"LatestWins",
                 {{{.messageName = u"GetPref"}, u"old"}, {{.messageName = u"GetPref"}, u"new"}},
                 message(u"P", u"GetPref"),
                 u"new"},
        RuleCase{"LatestNullRuleWins",
                 {kPrefsTrue, {{.receiverId = u"Z4Prefs_CoreExt"}, std::nullopt}},
                 message(u"Z4Prefs_CoreExt", u"GetPref"),
                 std::nullopt},
        RuleCase{"EarlierRuleWhenLatestDoesNotMatch",
                 {kPrefsTrue, {{.messageName = u"SetPref"}, u"set"}},
                 message(u"Z4Prefs_CoreExt", u"GetPref"),
                 u"true"},
        RuleCase{"EmptyAnswerIsNotNull", {{{.messageName = u"Ping"}, u""}}, message(u"P", u"Ping"), u""}),
    [](const testing::TestParamInfo<RuleCase>& info) { return info.param.name; });

// Through the C functions the library gets, as the library calls them.
class HostCallbacks : public testing::Test {
  protected:
    // The wire record lives only for this call, so an answer the caller goes on using must not
    // point into it.
    const char16_t* send(const RouteMessage& route, AnswerFreeFn* outFree) {
        const WireMessage wire(route);
        return host.send(wire.record(), outFree);
    }

    // The order of declaration matters: the binding refers to the recorder, and as the later
    // member it is destroyed first.
    HostRecorder recorder;
    RecorderBinding binding{recorder};
    HostInterface host = fakeHostInterface();
};

TEST_F(HostCallbacks, AnswersAreCountedUntilReleasedExactlyOnce) {
    recorder.addRule({{.messageName = u"GetPref"}, u"true"});
    AnswerFreeFn release = nullptr;
    // A heap answer comes with a release function in the slot; the ledger counts it as outstanding
    // from here until that function is called with the same pointer.
    const char16_t* answer = send({.messageName = u"GetPref"}, &release);
    ASSERT_NE(answer, nullptr);
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(std::u16string(answer), u"true");
    EXPECT_EQ(recorder.ledger().outstanding(), 1u);

    release(const_cast<char16_t*>(answer));
    EXPECT_EQ(recorder.ledger().released, 1u);
    EXPECT_EQ(recorder.ledger().outstanding(), 0u);

    // The second release of the same pointer is counted as bad and leaves the released count at 1,
    // so a double release cannot make up for a leak elsewhere.
    release(const_cast<char16_t*>(answer));
    EXPECT_EQ(recorder.ledger().badReleases, 1u);
    EXPECT_EQ(recorder.ledger().released, 1u);
}

TEST_F(HostCallbacks, AnAnswerNeverReleasedStaysOutstanding) {
    // An empty filter matches every message, so both sends below get an answer.
    recorder.addRule({{}, u"x"});
    AnswerFreeFn release = nullptr;
    send({.messageName = u"A"}, &release);
    send({.messageName = u"B"}, &release);
    EXPECT_EQ(recorder.ledger().handedOut, 2u);
    EXPECT_EQ(recorder.ledger().outstanding(), 2u);
}

TEST_F(HostCallbacks, KeptAnswersComeWithoutAReleaseFunction) {
    // In this mode the host keeps ownership: both sends return the same pointer, the slot stays
    // null and the ledger counts nothing, so the caller has nothing to release.
    recorder.setAnswerStorage(AnswerStorage::kept);
    recorder.addRule({{.messageName = u"GetPref"}, u"true"});
    AnswerFreeFn release = nullptr;
    const char16_t* first = send({.messageName = u"GetPref"}, &release);
    const char16_t* second = send({.messageName = u"GetPref"}, &release);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(std::u16string(first), u"true");
    EXPECT_EQ(first, second);
    EXPECT_EQ(release, nullptr);
    EXPECT_EQ(recorder.ledger().handedOut, 0u);
}

// With no rule the answer is null, yet the message is still recorded, its answer being nullopt.
TEST_F(HostCallbacks, NullAnswerLeavesTheSlotAndHandsOutNothing) {
    AnswerFreeFn release = nullptr;
    EXPECT_EQ(send({.messageName = u"Unanswered"}, &release), nullptr);
    EXPECT_EQ(release, nullptr);
    EXPECT_EQ(recorder.ledger().handedOut, 0u);
    ASSERT_EQ(recorder.sent().size(), 1u);
    EXPECT_FALSE(recorder.sent()[0].answer.has_value());
}

TEST_F(HostCallbacks, RecordsEveryFieldAndOnlyThoseItsVersionHas) {
    AnswerFreeFn release = nullptr;
    send({.receiverType = u"Core",
          .receiverId = u"r",
          .receiverVersion = u"rv",
          .receiverInstanceId = u"ri",
          .senderId = u"s",
          .senderVersion = u"sv",
          .senderInstanceId = u"si",
          .messageName = u"m",
          .payload = u"p",
          .extraText = u"x",
          .flags = {1, 2, 3, 4, 5, 6, 7}},
         &release);
    // A version 1 record has no extra text and just the first three flags. The values given for
    // the others must not turn up, so the record reads back as an empty text and 1, 1, 1, 0, 0, 0,
    // 0.
    send({.messageName = u"old", .extraText = u"unread", .flags = {1, 1, 1, 1, 1, 1, 1}, .version = 1},
         &release);
    send({.messageName = u"holes", .nullTexts = {TextField::senderId}}, &release);

    const auto sent = recorder.sent();
    ASSERT_EQ(sent.size(), 3u);
    // The first message sets no version, so this is the default of RouteMessage.
    EXPECT_EQ(sent[0].version, 4);
    // Joining the fields checks them all at once: "Core", "r", "rv" and "ri" give "Corerrvri", and
    // two swapped fields would give another text.
    EXPECT_EQ(
        sent[0].receiverType + sent[0].receiverId + sent[0].receiverVersion + sent[0].receiverInstanceId,
        u"Corerrvri");
    EXPECT_EQ(sent[0].senderId + sent[0].senderVersion + sent[0].senderInstanceId, u"ssvsi");
    EXPECT_EQ(sent[0].messageName + sent[0].payload + sent[0].extraText, u"mpx");
    EXPECT_EQ(sent[0].flags, (Flags{1, 2, 3, 4, 5, 6, 7}));
    EXPECT_FALSE(sent[0].hadNullText);

    EXPECT_EQ(sent[1].extraText, u"");
    EXPECT_EQ(sent[1].flags, (Flags{1, 1, 1, 0, 0, 0, 0}));
    // A null text is reported by a flag of its own, so it can be told from an empty one.
    EXPECT_TRUE(sent[2].hadNullText);
}

TEST_F(HostCallbacks, WaitForSentSeesAMessageFromAnotherThread) {
    std::thread worker([&] {
        AnswerFreeFn release = nullptr;
        send({.receiverId = u"Glyphdeck_UI", .messageName = u"SWITCH_SCREEN"}, &release);
    });
    // The long limit matters only when the message never comes. The wait works whether the worker
    // sends before or after it begins.
    const auto index =
        recorder.waitForSent(SentFilter{.messageName = u"SWITCH_SCREEN"}, std::chrono::seconds(10));
    // Joined before the checks, since destroying a thread that is still joinable ends the process.
    worker.join();
    EXPECT_EQ(index, 0u);
    // The last argument is the index to search from. The only message is at index 0, so a search
    // from 1 finds nothing and gives nullopt when the time is up.
    EXPECT_EQ(
        recorder.waitForSent(SentFilter{.messageName = u"SWITCH_SCREEN"}, std::chrono::milliseconds(1), 1),
        std::nullopt);
}

TEST_F(HostCallbacks, WaitForLogSeesALineFromAnotherThread) {
    // The format and its argument arrive separately; the filter "pass 1" matches only because the
    // recorded line holds the formatted text.
    std::thread worker([&] { host.log(30, u"SerifonBL", u"GLYPHDECK", u"", u"", u"pass %d", 1); });
    const auto index = recorder.waitForLog(LogFilter{.contains = u"pass 1"}, std::chrono::seconds(10));
    worker.join();
    EXPECT_EQ(index, 0u);
    EXPECT_EQ(recorder.waitForLog(LogFilter{.contains = u"pass"}, std::chrono::milliseconds(1), 1),
              std::nullopt);
}

// The fixture's binding already covers sends and logs, so another recorder is refused even when it
// asks for logs alone.
TEST_F(HostCallbacks, OnlyOneRecorderIsBoundAtATime) {
    HostRecorder second;
    EXPECT_THROW(RecorderBinding{second}, std::logic_error);
    // The extra parentheses keep the macro from splitting its argument at the comma inside the
    // braces.
    EXPECT_THROW((RecorderBinding{second, BoundCalls::logs}), std::logic_error);
}

// Uses no fixture, because the fixture's own binding would already take both kinds of call. Two
// bindings can coexist here as each covers a different kind, and the one interface delivers to
// both recorders.
TEST(RecorderBinding, SendsAndLogsCanGoToRecordersApart) {
    HostRecorder sends;
    HostRecorder logs;
    const RecorderBinding sendBinding(sends, BoundCalls::sends);
    const RecorderBinding logBinding(logs, BoundCalls::logs);
    const HostInterface host = fakeHostInterface();
    const WireMessage wire({.messageName = u"Ping"});
    AnswerFreeFn release = nullptr;
    host.send(wire.record(), &release);
    host.log(30, u"SerifonBL", u"GLYPHDECK", u"", u"", u"pinged");

    EXPECT_EQ(sends.sent().size(), 1u);
    EXPECT_TRUE(sends.logs().empty());
    EXPECT_EQ(logs.logs().size(), 1u);
    EXPECT_TRUE(logs.sent().empty());
}

}  // namespace
}  // namespace glyphdeck::host
