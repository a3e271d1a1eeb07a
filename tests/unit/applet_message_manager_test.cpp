/*
 * Checks how applet messages are built, marshalled to the host and routed, using a recording host
 * that keeps what it was sent and gives canned answers. The cases go up in layers: the message
 * record itself, then hostSend with a function table, then a manager that adds its own identity as
 * sender, and last the forwards to a related applet, whose name is first asked from the core. Most
 * sending tests compare a route, one line of the form "v4 type id/version/instance <-
 * id/version/instance name fNNNNNNN", where the digits are flag0 to flag6. An unset text shows as
 * nothing between its separators, so one comparison covers the addressing and all flags.
 */
#include "runtime/applet_message_manager.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "recording_host.h"
#include "runtime/utf.h"

namespace glyphdeck {
namespace {

using testing::kArgs;
using testing::RecordingHost;
using testing::TestManager;

// A wire record whose texts all point at one literal, so each case changes only what it is about.
HostMessage wireRecord(int32_t version, const char16_t* text) {
    // Value initialisation zeroes the record, so a field not set below would be null or 0 rather
    // than garbage.
    HostMessage wire{};
    wire.version = version;
    // The record holds bare pointers to the caller's text, so that text has to outlive the record;
    // the tests pass literals.
    wire.receiverType = wire.receiverId = wire.receiverVersion = wire.receiverInstanceId = text;
    wire.senderId = wire.senderVersion = wire.senderInstanceId = wire.messageName = wire.payload = text;
    wire.extraText = u"extra";
    // Each flag gets a different number, so a flag that is dropped or copied into the wrong place
    // shows up in the digits.
    wire.flag0 = 1, wire.flag1 = 2, wire.flag2 = 3, wire.flag3 = 4, wire.flag4 = 5, wire.flag5 = 6,
    wire.flag6 = 7;
    return wire;
}

// Puts seven flags and the extra text into one comparable string: flags 1, 2, 3, 0, 0, 0, 0 with
// no extra text give "1230000 []". One character per flag works because the tests use values from
// 0 to 9.
std::u16string flagsAndExtra(const AppletMessage& message) {
    std::u16string text;
    for (const uint8_t flag : {message.flag0, message.flag1, message.flag2, message.flag3, message.flag4,
                               message.flag5, message.flag6})
        text += static_cast<char16_t>(u'0' + flag);
    return text + u" [" + message.extraText + u"]";
}

// A fresh record is not all zero: its receiver type is the word "Invalid" and flag1 starts at 1.
// That default is why the routes further down show f0100000 for messages whose flags nobody set.
TEST(AppletMessage, DefaultsOfAFreshRecord) {
    const AppletMessage message;
    EXPECT_EQ(message.receiverType, u"Invalid");
    // Joining the texts checks them together, since the result is empty only if each part is.
    EXPECT_EQ(message.receiverId + message.senderId + message.messageName + message.payload, u"");
    EXPECT_EQ(flagsAndExtra(message), u"0100000 []");
}

// The version decides how much of a wire record is read. Version 1 gives flag0 to flag2, version 2
// adds flag3 and the extra text, version 3 adds flag4 and flag5, and version 4 adds flag6. What a
// version lacks keeps a zero flag or an empty text, even though wireRecord filled those fields.
TEST(AppletMessage, FromWireCopiesOnlyWhatTheVersionHas) {
    const std::pair<int32_t, const char16_t*> cases[] = {
        {1, u"1230000 []"}, {2, u"1234000 [extra]"}, {3, u"1234560 [extra]"}, {4, u"1234567 [extra]"}};
    for (const auto& [version, expected] : cases) {
        const HostMessage wire = wireRecord(version, u"t");
        const AppletMessage message = AppletMessage::fromWire(wire);
        EXPECT_EQ(flagsAndExtra(message), expected) << "version " << version;
        // One receiver field, one sender field and the payload stand for the texts that are read
        // at all four versions.
        EXPECT_EQ(message.receiverType + message.senderInstanceId + message.payload, u"ttt");
    }
}

// A version 4 record may carry a null extra text. It has to be tested before a string is made from
// it, because building a std::u16string from a null pointer is undefined behaviour.
TEST(AppletMessage, NewerRecordWithoutExtraTextReadsItAsEmpty) {
    HostMessage wire = wireRecord(4, u"t");
    wire.extraText = nullptr;
    EXPECT_EQ(flagsAndExtra(AppletMessage::fromWire(wire)), u"1234567 []");
}

// Marshalling hands out a reference to a wire block whose pointers lead to the message's own
// texts. If a copy shared that block, marshalling the copy again would change what the original's
// block points to.
TEST(AppletMessage, CopyKeepsItsOwnWireBlock) {
    AppletMessage original;
    original.messageName = u"first";
    original.flag2 = 1;
    AppletMessage copy(original);
    const HostMessage& originalWire = original.marshal();
    const HostMessage& copyWire = copy.marshal();
    EXPECT_NE(&originalWire, &copyWire);
    copy.messageName = u"second";
    // The second marshal refreshes the copy's block after the name change; the original's block
    // must still read "first".
    copy.marshal();
    EXPECT_EQ(std::u16string(originalWire.messageName), u"first");
    EXPECT_EQ(copyWire.flag2, 1);
}

// Calls hostSend directly, without a manager, so nothing fills in the sender and its three parts
// stay empty in the route.
class HostSendTest : public ::testing::Test {
  protected:
    // Sets the least that canned answers need, as the host looks them up by receiver id and
    // message name; the other fields keep their defaults.
    AppletMessage message() const {
        AppletMessage message;
        message.receiverType = u"Applet";
        message.receiverId = u"R";
        message.messageName = u"Ask";
        return message;
    }

    RecordingHost host;
};

// Fields that were never set must reach the host as empty texts, not as null pointers.
TEST_F(HostSendTest, RecordHasVersion4AndNoNullText) {
    AppletMessage outgoing = message();
    hostSend(host.functions(), outgoing);
    ASSERT_EQ(host.sent().size(), 1u);
    EXPECT_EQ(host.last().route(), u"v4 Applet R// <- // Ask f0100000");
    EXPECT_EQ(host.last().extraText, u"");
}

// Heap answers are switched on but none is registered for this message, so the host answers null.
// That must become an empty string, with no call to release.
TEST_F(HostSendTest, NullAnswerIsEmptyAndReleasesNothing) {
    host.useHeapAnswers(true);
    AppletMessage outgoing = message();
    EXPECT_EQ(hostSend(host.functions(), outgoing), u"");
    EXPECT_EQ(host.releaseCalls(), 0);
}

// The returned text is compared after the release has happened, so it has to be a copy of the
// host's buffer. One release and no outstanding answers show that the buffer was neither leaked
// nor freed twice.
TEST_F(HostSendTest, HeapAnswerIsCopiedBeforeItIsReleased) {
    host.useHeapAnswers(true);
    host.answer(u"R", u"Ask", u"<answer>yes</answer>");
    AppletMessage outgoing = message();
    EXPECT_EQ(hostSend(host.functions(), outgoing), u"<answer>yes</answer>");
    EXPECT_EQ(host.releaseCalls(), 1);
    EXPECT_EQ(host.heapAnswersOutstanding(), 0);
}

TEST_F(HostSendTest, StaticAnswerNeedsNoRelease) {
    host.answer(u"R", u"Ask", u"ok");
    AppletMessage outgoing = message();
    EXPECT_EQ(hostSend(host.functions(), outgoing), u"ok");
    EXPECT_EQ(host.releaseCalls(), 0);
}

// Two ways of having no host are covered: a table whose send entry is not set, and no table at
// all. Both give an empty answer.
TEST_F(HostSendTest, WithoutSendFunctionNothingIsSent) {
    const HostFunctions none;
    AppletMessage outgoing = message();
    EXPECT_EQ(hostSend(&none, outgoing), u"");
    EXPECT_EQ(hostSend(nullptr, outgoing), u"");
    EXPECT_TRUE(host.sent().empty());
}

// One set of startup arguments and the identity expected from it. A missing member leaves its
// place empty between the bars, so an applet id of A alone reads "A|||".
struct ArgumentsCase {
    const char16_t* name;
    const char16_t* argsXml;
    const char16_t* identity;  // appletID|appletVersion|appletInstanceID|appletDIR
};

// GoogleTest finds this by argument-dependent lookup and uses it to show a failing case by name
// instead of as raw bytes.
void PrintTo(const ArgumentsCase& c, std::ostream* os) {
    *os << testing::printable(c.name);
}

class ArgumentsTest : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ArgumentsTest, ReadsTheFourMembers) {
    RecordingHost host;
    TestManager manager;
    manager.start(host, GetParam().argsXml);
    // The bars keep a value that landed in the wrong member from looking like a match.
    EXPECT_EQ(manager.getAppletId() + u"|" + manager.getAppletVersion() + u"|" +
                  manager.getAppletInstanceId() + u"|" + manager.getAppletDir(),
              GetParam().identity);
}

// FirstMatchAnywhere shows that each member is looked up on its own through the whole document:
// appletID comes from the first block, while appletDIR, which that block lacks, comes from the
// second. Only the element's leading text counts, so "A<b>x</b>tail" reads as A, and CDATA reads
// as plain text. Input that is not XML gives four empty members instead of an error. The last
// argument turns the case name into the test name, which has to be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(
    Xml, ArgumentsTest,
    ::testing::Values(
        ArgumentsCase{u"Full", kArgs, u"Glyphdeck_BL|2.5|inst-7|C:\\Panel"},
        ArgumentsCase{u"OnlyAppletId", u"<CommandLineArguments><appletID>A</appletID></CommandLineArguments>",
                      u"A|||"},
        ArgumentsCase{
            u"EmptyAppletId",
            u"<CommandLineArguments><appletID/><appletVersion>1</appletVersion></CommandLineArguments>",
            u"|1||"},
        ArgumentsCase{u"FirstMatchAnywhere",
                      u"<host><CommandLineArguments><appletID>A<b>x</b>tail</appletID></CommandLineArguments>"
                      u"<CommandLineArguments><appletID>B</appletID><appletDIR><![CDATA[D:\\x]]></appletDIR>"
                      u"</CommandLineArguments></host>",
                      u"A|||D:\\x"},
        ArgumentsCase{u"NotXml", u"appletID=A", u"|||"}, ArgumentsCase{u"Empty", u"", u"|||"}),
    [](const ::testing::TestParamInfo<ArgumentsCase>& info) { return toUtf8(info.param.name); });

TEST(AppletMessageManager, InitializeCopiesTheHostWordsAndReturnsOne) {
    RecordingHost host;
    TestManager manager;
    int word = 0;
    // The address of a local stands in for an opaque word, so word3 can be told apart from the
    // null word4 next to it.
    const HostInterface functions{&word, host.hostInterface().send, nullptr, &word, nullptr};
    EXPECT_EQ(manager.initialize(kArgs, &functions), 1);
    EXPECT_EQ(manager.getHostInterface()->send, functions.send);
    EXPECT_EQ(manager.getHostInterface()->word3, &word);
    EXPECT_EQ(manager.getHostInterface()->word4, nullptr);
}

// Finalizing empties the shared instance map and deletes the managers in it. The null entry must
// be passed over, so two entries give one destruction.
TEST(AppletMessageManager, FinalizeDeletesEveryManagerInTheInstanceMap) {
    struct Counted : AppletMessageManager {
        explicit Counted(int& destroyed) : destroyed(destroyed) {}
        // Runs on a delete through the base class because the base destructor is virtual; the
        // count goes to the test's local variable, which outlives the object.
        ~Counted() override { ++destroyed; }
        int& destroyed;
    };
    int destroyed = 0;
    // The map's entry is the sole pointer to this object, so finalize has to delete it.
    instanceMap.add(u"one", new Counted(destroyed));
    instanceMap.add(u"two", nullptr);
    TestManager manager;
    EXPECT_EQ(manager.finalize(), 0);
    EXPECT_EQ(destroyed, 1);
    // The map outlives this test, so it must be left empty for the tests that run after it.
    EXPECT_TRUE(instanceMap.removeAll().empty());
}

// A manager started with the full arguments against a recording host.
class SendTest : public ::testing::Test {
  protected:
    void SetUp() override { manager.start(host, kArgs); }

    RecordingHost host;
    TestManager manager;
};

// The sender is completed field by field, not all or nothing: a message with only the id X goes
// out as X/2.5/inst-7, and one with all three set keeps S/V/I. The two spaces before the flags are
// the place of the empty message name.
TEST_F(SendTest, SendMessageFillsOnlyEmptySenderFields) {
    AppletMessage message;
    message.receiverType = u"Applet";
    message.senderId = u"X";
    manager.sendMessage(message);
    EXPECT_EQ(host.last().route(), u"v4 Applet // <- X/2.5/inst-7  f0100000");

    AppletMessage own;
    own.senderId = u"S", own.senderVersion = u"V", own.senderInstanceId = u"I";
    manager.sendMessage(own);
    EXPECT_EQ(host.last().route(), u"v4 Invalid // <- S/V/I  f0100000");
}

// One send operation with the route it should produce. The call is stored as a function, so
// operations with different parameters can share one test body.
struct FamilyCase {
    const char16_t* name;
    std::function<std::u16string(AppletMessageManager&)> send;
    const char16_t* route;
};

void PrintTo(const FamilyCase& c, std::ostream* os) {
    *os << testing::printable(c.name);
}

// Adds only the parameter interface, because SendTest already derives from testing::Test and
// TestWithParam would bring in a second copy of that base.
class SendFamilyTest : public SendTest, public ::testing::WithParamInterface<FamilyCase> {};

TEST_P(SendFamilyTest, FillsReceiverAndFlags) {
    host.answer(u"", u"N", u"core answer");
    host.answer(u"R", u"N", u"applet answer");
    const std::u16string answer = GetParam().send(manager);
    ASSERT_EQ(host.sent().size(), 1u);
    EXPECT_EQ(host.last().route(), GetParam().route);
    EXPECT_EQ(host.last().payload, u"<p/>");
    // The two canned answers differ by receiver id, so this also proves that the operation hands
    // back the answer to the message it sent.
    EXPECT_EQ(answer, host.last().receiverId.empty() ? u"core answer" : u"applet answer");
}

// The flagged forms differ from the plain ones in flag0: f1100000 against f0100000. The ProcessExe
// form also takes flag2 from its argument, so Flag2::set gives f1110000 and Flag2::clear gives
// f1100000.
INSTANTIATE_TEST_SUITE_P(
    Operations, SendFamilyTest,
    ::testing::Values(
        FamilyCase{u"Core", [](AppletMessageManager& m) { return m.sendToCore(u"N", u"<p/>"); },
                   u"v4 Core // <- Glyphdeck_BL/2.5/inst-7 N f0100000"},
        FamilyCase{u"CoreFlagged", [](AppletMessageManager& m) { return m.sendToCoreFlagged(u"N", u"<p/>"); },
                   u"v4 Core // <- Glyphdeck_BL/2.5/inst-7 N f1100000"},
        FamilyCase{u"Container", [](AppletMessageManager& m) { return m.sendToContainer(u"N", u"<p/>"); },
                   u"v4 Container // <- Glyphdeck_BL/2.5/inst-7 N f0100000"},
        FamilyCase{u"ContainerFlagged",
                   [](AppletMessageManager& m) { return m.sendToContainerFlagged(u"N", u"<p/>"); },
                   u"v4 Container // <- Glyphdeck_BL/2.5/inst-7 N f1100000"},
        FamilyCase{u"ProcessExe", [](AppletMessageManager& m) { return m.sendToProcessExe(u"N", u"<p/>"); },
                   u"v4 ProcessExe // <- Glyphdeck_BL/2.5/inst-7 N f0100000"},
        FamilyCase{
            u"ProcessExeFlaggedTrue",
            [](AppletMessageManager& m) { return m.sendToProcessExeFlagged(u"N", u"<p/>", Flag2::set); },
            u"v4 ProcessExe // <- Glyphdeck_BL/2.5/inst-7 N f1110000"},
        FamilyCase{
            u"ProcessExeFlaggedFalse",
            [](AppletMessageManager& m) { return m.sendToProcessExeFlagged(u"N", u"<p/>", Flag2::clear); },
            u"v4 ProcessExe // <- Glyphdeck_BL/2.5/inst-7 N f1100000"},
        FamilyCase{u"Applet",
                   [](AppletMessageManager& m) { return m.sendToApplet(u"R", u"1.0", u"N", u"<p/>"); },
                   u"v4 Applet R/1.0/ <- Glyphdeck_BL/2.5/inst-7 N f0100000"},
        FamilyCase{u"AppletFlagged",
                   [](AppletMessageManager& m) { return m.sendToAppletFlagged(u"R", u"1.0", u"N", u"<p/>"); },
                   u"v4 Applet R/1.0/ <- Glyphdeck_BL/2.5/inst-7 N f1100000"}),
    [](const ::testing::TestParamInfo<FamilyCase>& info) { return toUtf8(info.param.name); });

// A manager may be initialized with an interface that has no send function. Sending then answers
// empty, also for the relative form, which has to ask for the relation first.
TEST_F(SendTest, WithoutSendFunctionEverySendAnswersEmpty) {
    TestManager silent;
    const HostInterface noSend{};
    silent.initialize(kArgs, &noSend);
    EXPECT_EQ(silent.sendToApplet(u"R", u"1.0", u"N", u""), u"");
    EXPECT_EQ(silent.sendToRelativeApplet(u"N", u"", {.flag0 = true}), u"");
    EXPECT_TRUE(host.sent().empty());
}

// The messages sent for two forwards to the related applet, one route per line.
class RelativeTest : public SendTest {
  protected:
    // The two forwards differ in name and flag0, so their lines cannot be confused. Questions to
    // the core are recorded too: three lines mean that the relation was remembered after the first
    // forward, four that it was asked again.
    std::u16string twoForwards(std::optional<std::u16string> relation) {
        host.answer(u"", u"GetAppletRelation", std::move(relation));
        manager.sendToRelativeApplet(u"Open", u"<a/>", {.flag0 = true});
        manager.sendToRelativeApplet(u"Close", u"", {});
        std::u16string routes;
        for (const auto& record : host.sent())
            routes += record.route() + u"\n";
        return routes;
    }
};

// The first relative_name in the answer wins, so Other is ignored, and the second forward reuses
// the stored name and version.
TEST_F(RelativeTest, RelationIsAskedOnceWhenItNamesTheApplet) {
    EXPECT_EQ(twoForwards(
                  u"<any><relative_name>Crateleaf_BL</relative_name><relative_version>3.1</relative_version>"
                  u"<relative_name>Other</relative_name></any>"),
              u"v4 Core // <- Glyphdeck_BL/2.5/inst-7 GetAppletRelation f0100000\n"
              u"v4 Applet Crateleaf_BL/3.1/ <- Glyphdeck_BL/2.5/inst-7 Open f1100000\n"
              u"v4 Applet Crateleaf_BL/3.1/ <- Glyphdeck_BL/2.5/inst-7 Close f0100000\n");
    EXPECT_EQ(host.sent()[0].payload, u"");
}

// The name alone decides whether the relation counts as known; an empty version does not lead to a
// second question.
TEST_F(RelativeTest, NameWithoutVersionIsStillNotAskedAgain) {
    EXPECT_EQ(twoForwards(u"<r><relative_name>Crateleaf_BL</relative_name></r>"),
              u"v4 Core // <- Glyphdeck_BL/2.5/inst-7 GetAppletRelation f0100000\n"
              u"v4 Applet Crateleaf_BL// <- Glyphdeck_BL/2.5/inst-7 Open f1100000\n"
              u"v4 Applet Crateleaf_BL// <- Glyphdeck_BL/2.5/inst-7 Close f0100000\n");
}

struct UnusableRelationCase {
    std::optional<std::u16string> answer;
    const char16_t* receiver;  // receiver id/version of both forwards
};

void PrintTo(const UnusableRelationCase& c, std::ostream* os) {
    *os << testing::printableOrNull(c.answer);
}

class UnusableRelationTest : public RelativeTest,
                             public ::testing::WithParamInterface<UnusableRelationCase> {};

// Without a name the forwards still go out, with an empty receiver id, and the relation is asked
// before each of them.
TEST_P(UnusableRelationTest, RelationIsAskedAgainWhileTheAnswerLacksTheName) {
    const std::u16string receiver = GetParam().receiver;
    EXPECT_EQ(twoForwards(GetParam().answer),
              u"v4 Core // <- Glyphdeck_BL/2.5/inst-7 GetAppletRelation f0100000\n"
              u"v4 Applet " +
                  receiver +
                  u"/ <- Glyphdeck_BL/2.5/inst-7 Open f1100000\n"
                  u"v4 Core // <- Glyphdeck_BL/2.5/inst-7 GetAppletRelation f0100000\n"
                  u"v4 Applet " +
                  receiver + u"/ <- Glyphdeck_BL/2.5/inst-7 Close f0100000\n");
}

// In the third case the answer has a version but no name. The version is used all the same, giving
// the receiver "/3.1", yet the relation still counts as unknown.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnusableRelationTest,
    ::testing::Values(UnusableRelationCase{std::nullopt, u"/"}, UnusableRelationCase{u"", u"/"},
                      UnusableRelationCase{u"<r><relative_version>3.1</relative_version></r>", u"/3.1"},
                      // cut off before its end tag: does not parse, so names nothing
                      UnusableRelationCase{u"<r><relative_name>Crateleaf_BL</relative_name>", u"/"}));

// The relation is preset here through the manager's fields. It replaces the receiver id and
// version, while the receiver instance, the sender id, the extra text and the flags are kept: the
// default flag1 with flag2 and flag6 gives f0110001.
TEST_F(SendTest, SendToRelativeForwardsACopyOfTheWholeMessage) {
    manager.relativeName = u"Crateleaf_BL";
    manager.relativeVersion = u"3.1";
    AppletMessage message;
    message.receiverType = u"Applet";
    message.receiverId = u"ignored";
    message.receiverInstanceId = u"ri";
    message.senderId = u"S";
    message.messageName = u"N";
    message.payload = u"<p/>";
    message.extraText = u"e";
    message.flag2 = 1, message.flag6 = 1;
    EXPECT_EQ(manager.sendToRelative(message), u"");
    EXPECT_EQ(host.last().route(), u"v4 Applet Crateleaf_BL/3.1/ri <- S/2.5/inst-7 N f0110001");
    EXPECT_EQ(host.last().payload + host.last().extraText, u"<p/>e");
    // The new receiver goes into a copy, so the caller's message must be unchanged afterwards.
    EXPECT_EQ(message.receiverId, u"ignored");
}

}  // namespace
}  // namespace glyphdeck
