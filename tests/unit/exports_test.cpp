// The C boundary called in-process. Only paths that need no started panel live here; the rest runs
// against a freshly loaded shared library in the end-to-end suite.
#include <gtest/gtest.h>

#include <string>

#include "glyphdeck/host_abi.h"
#include "panel/serifon_message_manager.h"
#include "recording_host.h"
#include "runtime/handler_maps.h"
#include "runtime/utf.h"

namespace glyphdeck {
namespace {

using testing::HandlerMapsGuard;
using testing::LogCapture;
using testing::TestManager;

constexpr char16_t kSuccess[] = u"Success";

// A marker for outFree. It differs from both null and freeAnswer, so a test can tell that
// processMessage left the slot alone.
int untouched(void*) {
    return 0;
}

// What the last handler below saw.
AppletMessage seen;
// Stays null until capture runs, which lets a test show that no handler was reached.
const AppletMessageManager* seenTarget = nullptr;

// Copies the message instead of keeping a reference, so the tests can read it after processMessage
// has returned. The null status lets the payload text become the answer.
AnswerResult capture(AppletMessageManager& target, const AppletMessage& message) {
    seen = message;
    seenTarget = &target;
    return {message.payload, nullptr};
}
// Gives both a text and a status, so a test can see which of the two reaches the host.
AnswerResult statusAndText(AppletMessageManager&, std::u16string_view) {
    return {u"dropped", kSuccess};
}

// Owns the strings that wire points into. It must outlive the HostMessage, and its fields must be
// set before wire is called, because a later assignment can leave the record with a dangling
// pointer.
struct Texts {
    std::u16string receiverType = u"Applet", receiverId = u"Glyphdeck_BL", receiverVersion = u"1.0",
                   receiverInstanceId = u"", senderId = u"Glyphdeck_UI", senderVersion = u"1.0",
                   senderInstanceId = u"ui-1", messageName = u"test.Capture", payload = u"abc";
};

// Fills a record with borrowed pointers into texts; no string is copied. Value-initialising the
// record first leaves any field not assigned here zero or null.
HostMessage wire(const Texts& texts, int32_t version = 4) {
    HostMessage message{};
    message.version = version;
    message.receiverType = texts.receiverType.c_str();
    message.receiverId = texts.receiverId.c_str();
    message.receiverVersion = texts.receiverVersion.c_str();
    message.receiverInstanceId = texts.receiverInstanceId.c_str();
    message.senderId = texts.senderId.c_str();
    message.senderVersion = texts.senderVersion.c_str();
    message.senderInstanceId = texts.senderInstanceId.c_str();
    message.messageName = texts.messageName.c_str();
    message.payload = texts.payload.c_str();
    message.extraText = u"extra";
    message.flag1 = 1, message.flag3 = 1, message.flag4 = 1, message.flag5 = 1, message.flag6 = 1;
    return message;
}

class ProcessMessageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::registerMessageHandler(u"test.Capture", capture);
        testing::registerPayloadHandler(u"test.Status", statusAndText);
        // These globals outlive a test, so they are reset before each one. Otherwise a null
        // seenTarget would not prove that no handler ran.
        seen = AppletMessage();
        seenTarget = nullptr;
    }

    HandlerMapsGuard maps;
    LogCapture log;
    Texts texts;
    AnswerFreeFn outFree = untouched;
};

TEST_F(ProcessMessageTest, NullRecordIsInvalidArguments) {
    EXPECT_EQ(std::u16string(processMessage(nullptr, &outFree)), u"InvalidArguments");
    EXPECT_EQ(outFree, &untouched);
}

TEST_F(ProcessMessageTest, EachNullTextIsInvalidArguments) {
    const HostMessage whole = wire(texts);
    // Pointers to members let one loop null a single field at a time on a fresh copy of the valid
    // record. extraText is not among the fields tried here.
    const char16_t* HostMessage::*const fields[] = {
        &HostMessage::receiverType,       &HostMessage::receiverId,  &HostMessage::receiverVersion,
        &HostMessage::receiverInstanceId, &HostMessage::senderId,    &HostMessage::senderVersion,
        &HostMessage::senderInstanceId,   &HostMessage::messageName, &HostMessage::payload};
    for (size_t i = 0; i < std::size(fields); ++i) {
        HostMessage message = whole;
        message.*fields[i] = nullptr;
        EXPECT_EQ(std::u16string(processMessage(&message, &outFree)), u"InvalidArguments") << "field " << i;
        EXPECT_EQ(outFree, &untouched) << "field " << i;
    }
    // The record is refused before dispatch: capture never ran, and there is no warning about an
    // unknown name either.
    EXPECT_EQ(seenTarget, nullptr);
    EXPECT_TRUE(log.logged().empty());
}

TEST_F(ProcessMessageTest, VersionOneRecordIsReadUpToItsFlags) {
    const HostMessage message = wire(texts, 1);
    const char16_t* answer = processMessage(&message, &outFree);
    ASSERT_EQ(outFree, &freeAnswer);
    EXPECT_EQ(std::u16string(answer), u"abc");
    EXPECT_EQ(outFree(const_cast<char16_t*>(answer)), 1);
    // extraText comes out empty for a version 1 record although wire set it. Five flags were set
    // to 1, so a sum of 1 means that exactly one of them was taken over.
    EXPECT_EQ(seen.senderInstanceId + u"|" + seen.extraText, u"ui-1|");
    EXPECT_EQ(seen.flag1 + seen.flag3 + seen.flag4 + seen.flag5 + seen.flag6, 1);
}

TEST_F(ProcessMessageTest, HeapAnswerIsAFreshBuffer) {
    const HostMessage message = wire(texts);
    const char16_t* answer = processMessage(&message, &outFree);
    ASSERT_EQ(outFree, &freeAnswer);
    // The answer must not be the caller's own payload buffer, since the host releases it through
    // outFree while texts still owns the payload.
    EXPECT_NE(answer, texts.payload.c_str());
    EXPECT_EQ(std::u16string(answer), u"abc");
    EXPECT_EQ(seen.extraText, u"extra");
    EXPECT_EQ(freeAnswer(const_cast<char16_t*>(answer)), 1);
    EXPECT_EQ(freeAnswer(nullptr), 1);
}

TEST_F(ProcessMessageTest, StatusWinsOverText) {
    texts.messageName = u"test.Status";
    const HostMessage message = wire(texts);
    // This compares addresses, not characters: the handler's static text comes back itself. There
    // is nothing to release, so outFree is set to null and not left at the marker.
    EXPECT_EQ(processMessage(&message, &outFree), kSuccess);
    EXPECT_EQ(outFree, nullptr);
}

TEST_F(ProcessMessageTest, EmptyTextIsTheStaticEmptyAnswer) {
    texts.payload = u"";
    const HostMessage message = wire(texts);
    EXPECT_EQ(std::u16string(processMessage(&message, &outFree)), u"");
    EXPECT_EQ(outFree, nullptr);
}

TEST_F(ProcessMessageTest, UnknownNameIsTheEmptyAnswerAndOneWarning) {
    texts.messageName = u"test.Unknown";
    const HostMessage message = wire(texts);
    EXPECT_EQ(std::u16string(processMessage(&message, &outFree)), u"");
    EXPECT_EQ(outFree, nullptr);
    ASSERT_EQ(log.logged().size(), 1u);
    EXPECT_EQ(log.logged()[0].text, u"WARN: test.Unknown message is not defined");
}

TEST_F(ProcessMessageTest, WithoutAnOutFreeSlotNoHeapAnswerIsHandedOut) {
    const HostMessage message = wire(texts);
    EXPECT_EQ(std::u16string(processMessage(&message, nullptr)), u"");
    // The handler still ran and saw the payload. Only its text is withheld, because the caller has
    // no way to learn how to free it.
    EXPECT_EQ(seen.payload, u"abc");
}

TEST_F(ProcessMessageTest, InstanceMapPicksTheManagerElseTheSingleton) {
    TestManager routed;
    instanceMap.add(u"routed", &routed);
    instanceMap.add(u"empty", nullptr);
    // An id stored with a null manager is treated like an id that was never added: both fall back
    // to the singleton.
    const std::pair<const char16_t*, const AppletMessageManager*> cases[] = {
        {u"routed", &routed},
        {u"empty", &SerifonMessageManager::getInstance()},
        {u"anything", &SerifonMessageManager::getInstance()}};
    for (const auto& [instanceId, target] : cases) {
        texts.receiverInstanceId = instanceId;
        // An empty payload gives the static empty answer, so the result of the call below can be
        // ignored without leaking a buffer.
        texts.payload = u"";
        const HostMessage message = wire(texts);
        processMessage(&message, &outFree);
        EXPECT_EQ(seenTarget, target) << toUtf8(instanceId);
    }
    // The map refers to the local manager by address, so the entries must go before the test
    // returns.
    instanceMap.removeAll();
}

}  // namespace
}  // namespace glyphdeck
