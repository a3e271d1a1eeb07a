/*
 * Checks how a manager finds a handler by message name and what it hands back. The tests register
 * small free functions in the shared handler tables, send a message through one fixture helper and
 * compare a single string that joins the served flag, the answer text and the status. The payload
 * table is consulted first and the message table second. A name that neither table serves gives
 * false, an empty answer and, when a log function is set, one warning.
 */
#include <gtest/gtest.h>

#include <string>

#include "recording_host.h"
#include "runtime/handler_maps.h"
#include "runtime/utf.h"

namespace glyphdeck {
namespace {

using testing::HandlerMapsGuard;
using testing::LogCapture;
using testing::registerMessageHandler;
using testing::registerPayloadHandler;
using testing::TestManager;

constexpr char16_t kSuccess[] = u"Success";

AnswerResult echoPayload(AppletMessageManager&, std::u16string_view payload) {
    return {u"payload:" + std::u16string(payload), nullptr};
}
AnswerResult answerFirst(AppletMessageManager&, std::u16string_view) {
    return {u"first", nullptr};
}
AnswerResult answerSecond(AppletMessageManager&, std::u16string_view) {
    return {u"second", nullptr};
}
AnswerResult successOnly(AppletMessageManager&, std::u16string_view) {
    return {u"", kSuccess};
}
AnswerResult echoSender(AppletMessageManager&, const AppletMessage& message) {
    return {u"message:" + message.senderId + u"/" + message.payload, nullptr};
}

// Dispatches one message on a fresh base manager and renders what came back:
// "true text [status]" or "false text [-]".
class DispatchTest : public ::testing::Test {
  protected:
    std::u16string dispatch(const std::u16string& name, const std::u16string& payload = u"<p/>") {
        AppletMessage message;
        message.messageName = name;
        message.payload = payload;
        message.senderId = u"Glyphdeck_UI";
        AnswerResult answer;
        const bool served = manager.processMessage(name, payload, answer, message);
        // A null status prints as "-", so it stays distinct from an empty text. The answer of
        // successOnly renders as "true  [Success]" with two spaces, because its text is empty.
        return std::u16string(served ? u"true " : u"false ") + answer.text + u" [" +
               (answer.status != nullptr ? answer.status : u"-") + u"]";
    }

    // Members are destroyed in reverse order of declaration, so the manager goes first and the
    // guard last.
    HandlerMapsGuard maps;
    LogCapture log;
    TestManager manager;
};

TEST_F(DispatchTest, PayloadHandlerGetsThePayload) {
    registerPayloadHandler(u"test.Payload", echoPayload);
    EXPECT_EQ(dispatch(u"test.Payload", u"<x>1</x>"), u"true payload:<x>1</x> [-]");
    EXPECT_TRUE(log.logged().empty());
}

TEST_F(DispatchTest, MessageHandlerGetsTheWholeRecord) {
    registerMessageHandler(u"test.Message", echoSender);
    EXPECT_EQ(dispatch(u"test.Message"), u"true message:Glyphdeck_UI/<p/> [-]");
}

TEST_F(DispatchTest, PayloadMapIsAskedFirst) {
    // The message handler is registered first, so an answer from the payload handler shows that
    // the table decides and not the order of registration.
    registerMessageHandler(u"test.Both", echoSender);
    registerPayloadHandler(u"test.Both", echoPayload);
    EXPECT_EQ(dispatch(u"test.Both"), u"true payload:<p/> [-]");
}

TEST_F(DispatchTest, LastRegistrationWins) {
    registerPayloadHandler(u"test.Twice", answerFirst);
    registerPayloadHandler(u"test.Twice", answerSecond);
    EXPECT_EQ(dispatch(u"test.Twice"), u"true second [-]");
}

TEST_F(DispatchTest, StatusComesBackWithTheAnswer) {
    registerPayloadHandler(u"test.Status", successOnly);
    EXPECT_EQ(dispatch(u"test.Status"), u"true  [Success]");
}

TEST_F(DispatchTest, EntryWithAContextIsNotServed) {
    registerPayloadHandler(u"test.Context", echoPayload);
    registerMessageHandler(u"test.Context", echoSender);
    int context = 0;
    // A non-null context takes an entry out of service. Marking the payload entry lets the message
    // handler answer; marking the second one as well leaves no handler, and the result is false.
    handlerTables.publish(
        [&](HandlerTables& tables) { tables.payloadHandlerMap[u"test.Context"].context = &context; });
    EXPECT_EQ(dispatch(u"test.Context"), u"true message:Glyphdeck_UI/<p/> [-]");
    handlerTables.publish(
        [&](HandlerTables& tables) { tables.messageHandlerMap[u"test.Context"].context = &context; });
    EXPECT_EQ(dispatch(u"test.Context"), u"false  [-]");
}

TEST_F(DispatchTest, UnknownNameIsWarnedAboutAndAnsweredEmpty) {
    registerPayloadHandler(u"Init", answerFirst);
    // Names match exactly: "Init" is missed by a different case, by an empty name and by a
    // trailing space. The log is cleared on each pass so that the size check of 1 holds.
    for (const char16_t* name : {u"init", u"", u"Init "}) {
        EXPECT_EQ(dispatch(name), u"false  [-]");
        ASSERT_EQ(log.logged().size(), 1u) << toUtf8(name);
        EXPECT_EQ(log.logged()[0].render(), u"20 SerifonBL/AppletMessageManager//MethodNotFound WARN: " +
                                                std::u16string(name) + u" message is not defined");
        EXPECT_EQ(log.logged()[0].format, u"WARN: %s message is not defined");
        log.clear();
    }
}

TEST_F(DispatchTest, UnknownNameWithoutLogFunctionIsStillAnsweredEmpty) {
    // The warning has no function to go to here, and the dispatch must still return normally with
    // its empty answer.
    setHostLog(nullptr);
    EXPECT_EQ(dispatch(u"test.Unknown"), u"false  [-]");
}

}  // namespace
}  // namespace glyphdeck
