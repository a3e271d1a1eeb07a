/*
 * Checks the two clients that wrap host messages in typed calls: one posts to CmdCtr receivers,
 * the other sends requests to a container applet. Each client is built from a host function table
 * and a fixed identity, and each call also names a state lock. The tests make a call, then read
 * the route and payload from the recording host. The clients treat answers differently: a post
 * reports success whatever comes back, while the container's yes-or-no calls depend on the exact
 * answer text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "recording_host.h"
#include "runtime/cmd_ctr_client.h"
#include "runtime/container_client.h"

namespace glyphdeck {
namespace {

// The state lock the requests name; never held here.
platform::ReentrantLock stateLock;

using testing::kDeclaration;
using testing::RecordingHost;

class CmdCtrClientTest : public ::testing::Test {
  protected:
    // Declared before the client because members are initialised in order of declaration, and the
    // client's initialiser takes the function table from this host.
    RecordingHost host;
    CmdCtrClient client{
        host.functions(),
        {.senderId = u"Glyphdeck_BL", .senderVersion = u"2.5", .senderInstanceId = u"inst-7"}};
};

// The fixed receiver id TNDL is filled in by the call, and posts carry flag0 on top of the default
// flag1, hence f1100000.
TEST_F(CmdCtrClientTest, PostToTandrel) {
    EXPECT_TRUE(client.postToTandrel(stateLock, u"tndl.fonts.FontsInfoRequest", u"<r/>"));
    ASSERT_EQ(host.sent().size(), 1u);
    EXPECT_EQ(host.last().route(),
              u"v4 CmdCtr TNDL// <- Glyphdeck_BL/2.5/inst-7 tndl.fonts.FontsInfoRequest f1100000");
    EXPECT_EQ(host.last().payload, u"<r/>");
}

// The receiver is an optional last argument. Without it the three receiver parts stay empty and
// the route reads "CmdCtr //"; with it they are passed on as given.
TEST_F(CmdCtrClientTest, PostMessageToAnyReceiver) {
    EXPECT_TRUE(client.postMessage(stateLock, u"QHXN.CmdCntr.registerMsg", u""));
    EXPECT_TRUE(
        client.postMessage(stateLock, u"Reply", u"",
                           {.receiverId = u"Proc", .receiverVersion = u"4.0", .receiverInstanceId = u"p-1"}));
    EXPECT_EQ(host.sent()[0].route(),
              u"v4 CmdCtr // <- Glyphdeck_BL/2.5/inst-7 QHXN.CmdCntr.registerMsg f1100000");
    EXPECT_EQ(host.sent()[1].route(), u"v4 CmdCtr Proc/4.0/p-1 <- Glyphdeck_BL/2.5/inst-7 Reply f1100000");
}

// A message name is required: an empty one returns false before anything reaches the host, even if
// a receiver is given.
TEST_F(CmdCtrClientTest, EmptyNameIsRefusedAndSendsNothing) {
    EXPECT_FALSE(client.postMessage(stateLock, u"", u"<r/>", {.receiverId = u"TNDL"}));
    EXPECT_FALSE(client.postToTandrel(stateLock, u"", u""));
    EXPECT_TRUE(host.sent().empty());
}

// True means that the post was accepted, not that it was delivered or agreed to. It stays true
// when the receiver answers "false" and when the host has no send function at all.
TEST_F(CmdCtrClientTest, AnswerDoesNotMatter) {
    host.answer(u"TNDL", u"x", u"false");
    EXPECT_TRUE(client.postToTandrel(stateLock, u"x", u""));
    const HostFunctions none;
    CmdCtrClient silent(&none, {});
    EXPECT_TRUE(silent.postToTandrel(stateLock, u"x", u""));
}

// The panel's container client against a recording host.
class ContainerClientTest : public ::testing::Test {
  protected:
    RecordingHost host;
    // The receiver type is left out on purpose of the default, which the routes below show as
    // Applet. The sender version is 1.0 here, unlike the 2.5 used for the CmdCtr client.
    ContainerClient client{{.senderId = u"Glyphdeck_BL",
                            .senderVersion = u"1.0",
                            .senderInstanceId = u"inst-7",
                            .receiverId = u"Z4Container_BL",
                            .receiverVersion = u"1.0"},
                           host.functions()};
};

// The parameter pairs the host's answer with the expected result; an empty optional stands for no
// answer.
class ProxyDialogAnswerTest
    : public ContainerClientTest,
      public ::testing::WithParamInterface<std::pair<std::optional<std::u16string>, bool>> {};

// Both calls are given the same answer under their own message names, so they are held to the same
// rule.
TEST_P(ProxyDialogAnswerTest, OnlyExactTrueIsTrue) {
    host.answer(u"Z4Container_BL", u"ShowProxyDialog", GetParam().first);
    host.answer(u"Z4Container_BL", u"ChangeNotificationIcon", GetParam().first);
    EXPECT_EQ(client.showProxyDialog(stateLock), GetParam().second);
    EXPECT_EQ(client.changeNotificationIcon(stateLock, {}), GetParam().second);
}

// The comparison is exact: a trailing space or capital letters already make the answer false, as
// do an empty and an absent one.
INSTANTIATE_TEST_SUITE_P(Answers, ProxyDialogAnswerTest,
                         ::testing::Values(std::pair{std::optional<std::u16string>(u"true"), true},
                                           std::pair{std::optional<std::u16string>(u"true "), false},
                                           std::pair{std::optional<std::u16string>(u"TRUE"), false},
                                           std::pair{std::optional<std::u16string>(u"false"), false},
                                           std::pair{std::optional<std::u16string>(u""), false},
                                           std::pair{std::optional<std::u16string>(), false}));

// This request has no data of its own and sends a fixed element as its payload, without the XML
// declaration that the icon request puts first.
TEST_F(ContainerClientTest, ShowProxyDialogRequest) {
    client.showProxyDialog(stateLock);
    EXPECT_EQ(host.last().route(),
              u"v4 Applet Z4Container_BL/1.0/ <- Glyphdeck_BL/1.0/inst-7 ShowProxyDialog f1100000");
    EXPECT_EQ(host.last().payload, u"<container/>");
}

TEST_F(ContainerClientTest, NotificationIconRequest) {
    client.changeNotificationIcon(stateLock,
                                  {.iconType = NotificationIconType::Badge, .showCount = true, .count = 12});
    EXPECT_EQ(host.last().route(),
              u"v4 Applet Z4Container_BL/1.0/ <- Glyphdeck_BL/1.0/inst-7 ChangeNotificationIcon f1100000");
    // The payload is compared as a whole string, so the order of the elements and the declaration
    // in front are part of what is checked.
    EXPECT_EQ(host.last().payload,
              kDeclaration + std::u16string(u"<NotificationIconData><iconType>badge</iconType>"
                                            u"<showCount>true</showCount><count>12</count>"
                                            u"</NotificationIconData>"));
}

// Fields that a case leaves out keep the defaults of the data type: the count is hidden and 0.
struct IconCase {
    NotificationIconData data;
    const char16_t* payload;  // after the declaration
};

// The cases have no names, so a failing one is shown by its values. The cast prints the icon type
// as a number, which also works for a value outside the enumerators: the last case prints "-1
// hidden 0".
void PrintTo(const IconCase& c, std::ostream* os) {
    *os << static_cast<int>(c.data.iconType) << (c.data.showCount ? " shown " : " hidden ") << c.data.count;
}

class NotificationIconPayloadTest : public ::testing::TestWithParam<IconCase> {};

TEST_P(NotificationIconPayloadTest, Payload) {
    EXPECT_EQ(buildNotificationIconXml(GetParam().data), kDeclaration + std::u16string(GetParam().payload));
}

// The count is written even when showCount is false, and a negative one goes out unchanged, as -7
// does here. An icon type that matches no enumerator, made here from -1, falls back to "normal"
// instead of giving an empty element.
INSTANTIATE_TEST_SUITE_P(
    Icons, NotificationIconPayloadTest,
    ::testing::Values(
        IconCase{{.iconType = NotificationIconType::Sync},
                 u"<NotificationIconData><iconType>sync</iconType><showCount>false</showCount>"
                 u"<count>0</count></NotificationIconData>"},
        IconCase{{.iconType = NotificationIconType::SyncError, .count = -7},
                 u"<NotificationIconData><iconType>syncerror</iconType><showCount>false</showCount>"
                 u"<count>-7</count></NotificationIconData>"},
        IconCase{{.iconType = NotificationIconType::SyncPaused, .showCount = true, .count = 1},
                 u"<NotificationIconData><iconType>syncpaused</iconType><showCount>true</showCount>"
                 u"<count>1</count></NotificationIconData>"},
        IconCase{{.iconType = NotificationIconType::Offline},
                 u"<NotificationIconData><iconType>offline</iconType><showCount>false</showCount>"
                 u"<count>0</count></NotificationIconData>"},
        IconCase{{.iconType = NotificationIconType::Normal},
                 u"<NotificationIconData><iconType>normal</iconType><showCount>false</showCount>"
                 u"<count>0</count></NotificationIconData>"},
        IconCase{{.iconType = NotificationIconType{-1}},
                 u"<NotificationIconData><iconType>normal</iconType><showCount>false</showCount>"
                 u"<count>0</count></NotificationIconData>"}));

// The alternate receiver is used only if the request asks for it and the client has one. The three
// sends cover asking with one, not asking, and asking without one, which falls back to Main. They
// also show that the receiver type given at construction replaces the default Applet.
TEST(ContainerClient, SendRequestReceiverChoice) {
    RecordingHost host;
    ContainerClient withAlt({.senderId = u"S",
                             .senderVersion = u"2",
                             .senderInstanceId = u"i",
                             .receiverId = u"Main",
                             .altReceiverId = u"Alt",
                             .receiverVersion = u"3",
                             .receiverType = u"Container"},
                            host.functions());
    ContainerClient withoutAlt({.senderId = u"S",
                                .senderVersion = u"2",
                                .senderInstanceId = u"i",
                                .receiverId = u"Main",
                                .receiverVersion = u"3"},
                               host.functions());
    // Starts with old text to show that a request without an answer clears the caller's string
    // instead of leaving it as it was.
    std::u16string answer = u"old";
    withAlt.sendRequest(stateLock, answer, u"N", u"p", {.flag2 = true, .useAltReceiver = true});
    EXPECT_EQ(answer, u"");
    withAlt.sendRequest(stateLock, answer, u"N", u"p", {});
    withoutAlt.sendRequest(stateLock, answer, u"N", u"p", {.flag0 = true, .useAltReceiver = true});
    ASSERT_EQ(host.sent().size(), 3u);
    EXPECT_EQ(host.sent()[0].route(), u"v4 Container Alt/3/ <- S/2/i N f0110000");
    EXPECT_EQ(host.sent()[1].route(), u"v4 Container Main/3/ <- S/2/i N f0100000");
    EXPECT_EQ(host.sent()[2].route(), u"v4 Applet Main/3/ <- S/2/i N f1100000");
}

// The answer is handed back as raw text through the reference argument; sendRequest does not
// interpret it, unlike the yes-or-no calls above.
TEST_F(ContainerClientTest, SendRequestHandsBackTheAnswer) {
    host.answer(u"Z4Container_BL", u"OpenXAMJumpURL", u"190");
    std::u16string answer;
    client.sendRequest(stateLock, answer, u"OpenXAMJumpURL", u"<JumpUrlData/>", {.flag0 = false});
    EXPECT_EQ(answer, u"190");
}

// The array is filled in the order id, version, instance id, from the sender half of the identity;
// the receiver is not part of it.
TEST_F(ContainerClientTest, ClientInfoIsTheSenderIdentity) {
    std::array<std::u16string, 3> info;
    client.getClientInfo(info);
    EXPECT_EQ(info[0] + u"/" + info[1] + u"/" + info[2], u"Glyphdeck_BL/1.0/inst-7");
    EXPECT_TRUE(client.hasClientInfo());
}

// With no send function there is no "true" to read, so both calls report false. This is the
// opposite of the CmdCtr client, whose posts return true in the same situation.
TEST(ContainerClient, WithoutSendFunctionEveryRequestFails) {
    const HostFunctions none;
    ContainerClient client({.senderId = u"S",
                            .senderVersion = u"2",
                            .senderInstanceId = u"i",
                            .receiverId = u"Main",
                            .receiverVersion = u"3"},
                           &none);
    EXPECT_FALSE(client.showProxyDialog(stateLock));
    EXPECT_FALSE(client.changeNotificationIcon(stateLock, {}));
}

}  // namespace
}  // namespace glyphdeck
