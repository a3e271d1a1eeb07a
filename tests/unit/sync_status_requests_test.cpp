#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "manager_test_access.h"
#include "recording_host.h"
#include "sync_fixture.h"

namespace glyphdeck {
namespace {

using testing::kDeclaration;

constexpr const char16_t* kGetName = u"qhxn.fonts.getKernwellFontsSyncStatusRequest";
constexpr const char16_t* kSetName = u"qhxn.fonts.setKernwellFontsSyncStatusRequest";

std::u16string setPayload(const std::u16string& requestId, const std::u16string& sync) {
    return u"<request><request-id>" + requestId + u"</request-id><sync>" + sync + u"</sync></request>";
}

class SyncStatusRequestsTest : public testing::SyncFixture {
  protected:
    std::u16string get(const std::u16string& requestId = u"g-1") {
        return answerOf(manager.getKernwellFontsSyncStatusRequest(
            statusRequest(kGetName, u"<request><request-id>" + requestId + u"</request-id></request>")));
    }
    std::u16string set(const std::u16string& requestId, const std::u16string& sync) {
        return answerOf(
            manager.setKernwellFontsSyncStatusRequest(statusRequest(kSetName, setPayload(requestId, sync))));
    }
    static std::u16string answerOf(const AnswerResult& answer) {
        return answer.text + (answer.status != nullptr ? answer.status : u"(none)");
    }
};

TEST_F(SyncStatusRequestsTest, GetReplyGoesToTheRequesterWithoutItsInstance) {
    makeServing();
    host.clearSent();
    log.clear();
    EXPECT_EQ(get(u"g-&-1"), u"Success");
    EXPECT_EQ(logLines({u"Handling", u"Inside getGlyphdeckErrorState"}),
              u"Handling getKernwellFontsSyncStatusRequest from external process");
    ASSERT_EQ(host.sent().size(), 1u);
    EXPECT_EQ(host.last().route() + u" " + host.last().payload,
              std::u16string(u"v4 CmdCtr ProcA/3.1/ <- Glyphdeck_BL/2.5/inst-7 "
                             u"qvlproduct.fonts.getKernwellFontsSyncStatusResponse f1100000 ") +
                  kDeclaration +
                  u"<response><request-id>g-&amp;-1</request-id><sync>on</sync><status>success</status>"
                  u"</response>");
}

TEST_F(SyncStatusRequestsTest, GetReplyByServiceSignInAndSync) {
    const struct {
        bool running = true;
        bool signedIn = true;
        bool syncOff = false;
        const char16_t* reply;
    } cases[] = {
        {.reply = u"<sync>on</sync><status>success</status>"},
        {.syncOff = true, .reply = u"<sync>off</sync><status>success</status>"},
        {.running = false,
         .reply = u"<status>failure</status><error id=\"UnresponsivePlugin\" msg=\"\"></error>"},
        {.signedIn = false,
         .syncOff = true,
         .reply = u"<status>failure</status><error id=\"SignInPending\" msg=\"\"></error>"},
        {.running = false,
         .signedIn = false,
         .reply = u"<status>failure</status><error id=\"SignInPending\" msg=\"\"></error>"},
    };
    for (const auto& c : cases) {
        internals(manager).service.tandrelRunning = c.running;
        internals(manager).session.signedIn = c.signedIn;
        internals(manager).session.syncOff = c.syncOff;
        host.clearSent();
        EXPECT_EQ(get(), u"Success");
        EXPECT_EQ(host.last().payload, std::u16string(kDeclaration) +
                                           u"<response><request-id>g-1</request-id>" + c.reply +
                                           u"</response>");
    }
}

// A request the panel cannot answer gets "Failure" from the handler and no reply message.
TEST_F(SyncStatusRequestsTest, MalformedRequestsAreAnsweredFailureWithoutReply) {
    makeServing(Sync::off);
    const struct {
        const char16_t* request;
        std::u16string payload;
        const char16_t* logLine;
    } cases[] = {
        {.request = kGetName,
         .payload = u"<request><request-id>g-1</request-id>",
         .logLine = u"XML failed to load"},
        {.request = kGetName, .payload = u"\xD800", .logLine = u"XML failed to load"},
        {.request = kGetName, .payload = u"<request/>", .logLine = u"Request-Id Field Empty, Returning"},
        {.request = kGetName,
         .payload = u"<request><request-id></request-id></request>",
         .logLine = u"Request-Id Field Empty, Returning"},
        {.request = kGetName,
         .payload = u"<other><request-id>g-1</request-id></other>",
         .logLine = u"Request-Id Field Empty, Returning"},
        {.request = kSetName, .payload = u"<request><request-id>s-1", .logLine = u"XML Parsing Failed"},
        {.request = kSetName,
         .payload = u"<request><sync>on</sync></request>",
         .logLine = u"Request-Id is empty, Returning"},
        {.request = kSetName,
         .payload = u"<request><request-id>s-1</request-id></request>",
         .logLine = u"Sync Field is empty, Returning"},
        {.request = kSetName,
         .payload = setPayload(u"s-1", u""),
         .logLine = u"Sync Field is empty, Returning"},
        {.request = kSetName, .payload = setPayload(u"s-1", u"ON"), .logLine = u"Undefined Sync Value"},
        {.request = kSetName, .payload = setPayload(u"s-1", u"true"), .logLine = u"Undefined Sync Value"},
    };
    for (const auto& c : cases) {
        host.clearSent();
        log.clear();
        const AppletMessage request = statusRequest(c.request, c.payload);
        const AnswerResult answer = c.request == kGetName
                                        ? manager.getKernwellFontsSyncStatusRequest(request)
                                        : manager.setKernwellFontsSyncStatusRequest(request);
        EXPECT_EQ(answerOf(answer) + u" " + logLines({u"XML", u"Request-Id", u"Sync Field", u"Undefined"}),
                  u"Failure " + std::u16string(c.logLine))
            << testing::printable(c.payload);
        EXPECT_TRUE(host.sent().empty()) << testing::printable(c.payload);
        EXPECT_EQ(syncState(), u"syncOff default=pending state=SyncOff/SyncOff");
    }
}

// The gate refuses in its own order (service, sign-in, in flight, enabled, hidden) while the reply's
// error state is decided in another (enabled and hidden first), so the reason can name another gate.
TEST_F(SyncStatusRequestsTest, GateOrderAndTheErrorStateItReports) {
    const struct {
        bool running = true;
        bool signedIn = true;
        bool inFlight = false;
        bool enabled = true;
        bool hidden = false;
        const char16_t* expected;  // traffic with the hidden-state questions
    } cases[] = {
        {.running = false,
         .signedIn = false,
         .expected =
             u"IsPanelHidden x2; qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure SignInPending)"},
        {.running = false,
         .inFlight = true,
         .enabled = false,
         .expected = u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure FontsDisabledForUser)"},
        {.signedIn = false,
         .hidden = true,
         .expected = u"IsPanelHidden x2; qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure "
                     u"FontsDisabledForUser)"},
        {.inFlight = true,
         .expected =
             u"IsPanelHidden x2; qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure Waiting)"},
        {.enabled = false,
         .hidden = true,
         .expected = u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure FontsDisabledForUser)"},
        // The gate's two hidden-state questions, then the error state's own two.
        {.hidden = true,
         .expected = u"IsPanelHidden x4; "
                     u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure FontsDisabledForUser)"},
        {.expected = u"IsPanelHidden x2; tndl.fonts.UpdatePreferencesRequest(OFF s-1)"},
    };
    for (const auto& c : cases) {
        c.hidden ? makeHidden() : makeVisible();
        internals(manager).service.tandrelRunning = c.running;
        internals(manager).session.signedIn = c.signedIn;
        internals(manager).session.prefsUpdateInFlight = c.inFlight;
        internals(manager).session.glyphdeckEnabled = c.enabled;
        internals(manager).session.syncOff = false;
        internals(manager).session.pendingSyncStatusRequests.clear();
        traffic(true);
        EXPECT_EQ(set(u"s-1", u"off"), u"Success");
        EXPECT_EQ(traffic(true), c.expected);
    }
}

TEST_F(SyncStatusRequestsTest, SetByTheCurrentSyncState) {
    const struct {
        const char* name;
        Sync syncNow = Sync::on;
        bool view = false;
        const char16_t* asked;
        const char16_t* expected;
    } cases[] = {
        {.name = "off, turned on, with a view: the Waiting screen, then the request",
         .syncNow = Sync::off,
         .view = true,
         .asked = u"on",
         .expected = u"syncOff default=pending state=Waiting/Waiting waiting inFlight parked=1 | "
                     u"SWITCH_SCREEN(WaitingScreen); tndl.fonts.UpdatePreferencesRequest(ON s-1) | "
                     u"SyncOn Called By External Process; Showing Waiting State"},
        {.name = "off, turned on, no view: no screen",
         .syncNow = Sync::off,
         .asked = u"on",
         .expected = u"syncOff default=pending state=Waiting/Waiting waiting inFlight parked=1 | "
                     u"tndl.fonts.UpdatePreferencesRequest(ON s-1) | "
                     u"SyncOn Called By External Process; Showing Waiting State"},
        {.name = "already off",
         .syncNow = Sync::off,
         .view = true,
         .asked = u"off",
         .expected = u"syncOff default=pending state=SyncOff/SyncOff | "
                     u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(success) | "},
        {.name = "already on",
         .view = true,
         .asked = u"on",
         .expected = u"syncOn default=pending state=Synced/Synced | "
                     u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(success) | "},
        {.name = "on, turned off: nothing changes until the agent answers",
         .view = true,
         .asked = u"off",
         .expected = u"syncOn default=pending state=Synced/Synced inFlight parked=1 | "
                     u"tndl.fonts.UpdatePreferencesRequest(OFF s-1) | SyncOff Called By External Process"},
    };
    for (const auto& c : cases) {
        internals(manager).session.pendingSyncStatusRequests.clear();
        internals(manager).session.prefsUpdateInFlight = false;
        internals(manager).view.uiInstanceIds.clear();
        if (c.view)
            registerView();
        makeServing(c.syncNow);
        traffic();
        log.clear();
        EXPECT_EQ(set(u"s-1", c.asked), u"Success") << c.name;
        EXPECT_EQ(syncState() + u" | " + traffic() + u" | " + logLines({u"SyncO", u"Showing"}), c.expected)
            << c.name;
    }
}

// The parked entry keeps the whole request for the reply. A request under an id already parked
// (possible once another answer has cleared the in-flight mark) replaces it: the agent's answer goes
// to the later requester alone.
TEST_F(SyncStatusRequestsTest, ParkedRequestKeepsTheWholeMessageAndALaterOneReplacesIt) {
    makeServing();
    log.clear();
    manager.setKernwellFontsSyncStatusRequest(statusRequest(kSetName, setPayload(u"s-1", u"off"), u"ProcB"));
    EXPECT_EQ(logLines({u"Handling"}), u"Handling setKernwellFontsSyncStatusRequest from external process");
    manager.UpdatePreferencesResponse(
        u"<response><status>success</status><requestId>9999-9999-9999-9999</requestId></response>");

    const AppletMessage request = statusRequest(kSetName, setPayload(u"s-1", u"off"));
    manager.setKernwellFontsSyncStatusRequest(request);
    ASSERT_EQ(internals(manager).session.pendingSyncStatusRequests.size(), 1u);
    const PendingSyncStatusRequest& parked = internals(manager).session.pendingSyncStatusRequests.at(u"s-1");
    EXPECT_EQ(parked.syncValue, u"OFF");
    EXPECT_EQ(parked.requestMessage.senderId + u"/" + parked.requestMessage.senderVersion + u"/" +
                  parked.requestMessage.senderInstanceId + u" " + parked.requestMessage.payload,
              u"ProcA/3.1/proc-a-9 " + request.payload);

    traffic();
    manager.UpdatePreferencesResponse(
        u"<response><status>success</status><requestId>s-1</requestId></response>");
    EXPECT_EQ(traffic(),
              u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(success); SetValue(fontSync OFF)");
    std::u16string receivers;
    for (const testing::SentRecord& record : host.sent())
        if (record.messageName == u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse")
            receivers += record.receiverId + u";";
    EXPECT_EQ(receivers, u"ProcA;");
}

// The agent's answer to a parked request reaches its requester; a failure carries the state at the
// moment of the reply, with the in-flight mark already cleared.
TEST_F(SyncStatusRequestsTest, AgentAnswerIsRelayedToTheRequester) {
    const struct {
        const char16_t* asked;
        const char16_t* status;
        const char16_t* expected;
    } cases[] = {
        {.asked = u"off",
         .status = u"success",
         .expected = u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(success); SetValue(fontSync OFF); "
                     u"SWITCH_SCREEN(SyncOffScreen) | syncOff default=pending state=SyncOff/SyncOff"},
        {.asked = u"off",
         .status = u"failure",
         .expected = u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure UnknownError); "
                     u"tndl.fonts.FontsInfoRequest({SESSION}); SetValue(fontSync ON) | "
                     u"syncOn default=pending state=Synced/Synced"},
        {.asked = u"on",
         .status = u"failure",
         .expected = u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure UnknownError); "
                     u"SetValue(fontSync OFF); SWITCH_SCREEN(SyncOffScreen) | syncOff default=pending "
                     u"state=SyncOff/SyncOff"},
    };
    for (const auto& c : cases) {
        internals(manager).session.pendingSyncStatusRequests.clear();
        internals(manager).session.prefsUpdateInFlight = false;
        registerView();
        // Each request asks to change the setting.
        makeServing(c.asked == std::u16string(u"on") ? Sync::off : Sync::on);
        set(u"s-1", c.asked);
        traffic();
        manager.UpdatePreferencesResponse(u"<response><status>" + std::u16string(c.status) +
                                          u"</status><requestId>s-1</requestId></response>");
        EXPECT_EQ(traffic() + u" | " + syncState(), c.expected) << testing::printable(c.asked);
    }
}

// Requests delivered on several host threads at once: the gate's test and the claim of the in-flight
// mark are one step, so exactly one reaches the agent and every other requester hears "Waiting".
TEST_F(SyncStatusRequestsTest, ConcurrentSetRequestsReachTheAgentOnce) {
    constexpr int kRequesters = 8;
    makeServing();
    host.clearSent();
    std::vector<std::thread> requesters;
    for (int index = 0; index < kRequesters; ++index) {
        requesters.emplace_back([this, index] {
            manager.setKernwellFontsSyncStatusRequest(
                statusRequest(kSetName, setPayload(u"s-" + intToWString(index), u"off")));
        });
    }
    for (std::thread& requester : requesters)
        requester.join();

    int agentRequests = 0;
    int waitingReplies = 0;
    for (const testing::SentRecord& record : host.sent()) {
        agentRequests += record.messageName == u"tndl.fonts.UpdatePreferencesRequest" ? 1 : 0;
        waitingReplies += record.payload.find(u"id=\"Waiting\"") != std::u16string::npos ? 1 : 0;
    }
    EXPECT_EQ(agentRequests, 1);
    EXPECT_EQ(waitingReplies, kRequesters - 1);
    EXPECT_EQ(internals(manager).session.pendingSyncStatusRequests.size(), 1u);
}

TEST_F(SyncStatusRequestsTest, BothRequestsAreServedUnderTheirMessageNames) {
    testing::HandlerMapsGuard handlers;
    manager.registerHandlers();
    makeServing(Sync::off);
    for (const auto& [name, payload] : {std::pair<const char16_t*, std::u16string>{
                                            kGetName, u"<request><request-id>g-1</request-id></request>"},
                                        {kSetName, setPayload(u"s-1", u"off")}}) {
        AnswerResult answer;
        const AppletMessage request = statusRequest(name, payload);
        EXPECT_TRUE(manager.processMessage(name, payload, answer, request));
        EXPECT_EQ(answerOf(answer), u"Success");
    }
    EXPECT_EQ(traffic(),
              u"qvlproduct.fonts.getKernwellFontsSyncStatusResponse(success); "
              u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(success)");
}

}  // namespace
}  // namespace glyphdeck
