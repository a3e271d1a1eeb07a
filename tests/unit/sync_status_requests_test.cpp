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
    makeServing(false);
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
        bool running;
        bool signedIn;
        bool syncOff;
        const char16_t* reply;
    } cases[] = {
        {true, true, false, u"<sync>on</sync><status>success</status>"},
        {true, true, true, u"<sync>off</sync><status>success</status>"},
        {false, true, false, u"<status>failure</status><error id=\"UnresponsivePlugin\" msg=\"\"></error>"},
        {true, false, true, u"<status>failure</status><error id=\"SignInPending\" msg=\"\"></error>"},
        {false, false, false, u"<status>failure</status><error id=\"SignInPending\" msg=\"\"></error>"},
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
    makeServing(true);
    const struct {
        const char16_t* name;
        std::u16string payload;
        const char16_t* sender;
        const char16_t* logLine;
    } cases[] = {
        {kGetName, u"<request><request-id>g-1</request-id>", u"ProcA", u"XML failed to load"},
        {kGetName, u"\xD800", u"ProcA", u"XML failed to load"},
        {kGetName, u"<request/>", u"ProcA", u"Request-Id Field Empty, Returning"},
        {kGetName, u"<request><request-id></request-id></request>", u"ProcA",
         u"Request-Id Field Empty, Returning"},
        {kGetName, u"<other><request-id>g-1</request-id></other>", u"ProcA",
         u"Request-Id Field Empty, Returning"},
        {kSetName, u"<request><request-id>s-1", u"ProcA", u"XML Parsing Failed"},
        {kSetName, u"<request><sync>on</sync></request>", u"ProcA", u"Request-Id is empty, Returning"},
        {kSetName, u"<request><request-id>s-1</request-id></request>", u"ProcA",
         u"Sync Field is empty, Returning"},
        {kSetName, setPayload(u"s-1", u""), u"ProcA", u"Sync Field is empty, Returning"},
        {kSetName, setPayload(u"s-1", u"ON"), u"ProcA", u"Undefined Sync Value"},
        {kSetName, setPayload(u"s-1", u"true"), u"ProcA", u"Undefined Sync Value"},
    };
    for (const auto& c : cases) {
        host.clearSent();
        log.clear();
        const AppletMessage request = statusRequest(c.name, c.payload, c.sender);
        const AnswerResult answer = c.name == kGetName ? manager.getKernwellFontsSyncStatusRequest(request)
                                                       : manager.setKernwellFontsSyncStatusRequest(request);
        EXPECT_EQ(answerOf(answer) + u" " + logLines({u"XML", u"Request-Id", u"Sync Field", u"Undefined"}),
                  u"Failure " + std::u16string(c.logLine))
            << testing::printable(c.payload);
        EXPECT_TRUE(host.sent().empty()) << testing::printable(c.payload);
        EXPECT_EQ(syncState(), u"syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0");
    }
}

// The gate refuses in its own order (service, sign-in, in flight, enabled, hidden) while the reply's
// error state is decided in another (enabled and hidden first), so the reason can name another gate.
TEST_F(SyncStatusRequestsTest, GateOrderAndTheErrorStateItReports) {
    const struct {
        bool running;
        bool signedIn;
        bool inFlight;
        bool enabled;
        bool hidden;
        const char16_t* expected;  // traffic with the hidden-state questions
    } cases[] = {
        {false, false, false, true, false,
         u"IsPanelHidden x2; qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure SignInPending)"},
        {false, true, true, false, false,
         u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure FontsDisabledForUser)"},
        {true, false, false, true, true,
         u"IsPanelHidden x2; qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure "
         u"FontsDisabledForUser)"},
        {true, true, true, true, false,
         u"IsPanelHidden x2; qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure Waiting)"},
        {true, true, false, false, true,
         u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure FontsDisabledForUser)"},
        // The gate's two hidden-state questions, then the error state's own two.
        {true, true, false, true, true,
         u"IsPanelHidden x4; "
         u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure FontsDisabledForUser)"},
        {true, true, false, true, false, u"IsPanelHidden x2; tndl.fonts.UpdatePreferencesRequest(OFF s-1)"},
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
        bool syncOffNow;
        bool view;
        const char16_t* sync;
        const char16_t* expected;
    } cases[] = {
        {"off, turned on, with a view: the Waiting screen, then the request", true, true, u"on",
         u"syncOff 1 default 9999 state 0/0 waiting 1 inFlight 1 pending 1 | "
         u"SWITCH_SCREEN(WaitingScreen); tndl.fonts.UpdatePreferencesRequest(ON s-1) | "
         u"SyncOn Called By External Process; Showing Waiting State"},
        {"off, turned on, no view: no screen", true, false, u"on",
         u"syncOff 1 default 9999 state 0/0 waiting 1 inFlight 1 pending 1 | "
         u"tndl.fonts.UpdatePreferencesRequest(ON s-1) | "
         u"SyncOn Called By External Process; Showing Waiting State"},
        {"already off", true, true, u"off",
         u"syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0 | "
         u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(success) | "},
        {"already on", false, true, u"on",
         u"syncOff 0 default 9999 state 2/2 waiting 0 inFlight 0 pending 0 | "
         u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(success) | "},
        {"on, turned off: nothing changes until the agent answers", false, true, u"off",
         u"syncOff 0 default 9999 state 2/2 waiting 0 inFlight 1 pending 1 | "
         u"tndl.fonts.UpdatePreferencesRequest(OFF s-1) | SyncOff Called By External Process"},
    };
    for (const auto& c : cases) {
        internals(manager).session.pendingSyncStatusRequests.clear();
        internals(manager).session.prefsUpdateInFlight = false;
        internals(manager).view.uiInstanceIds.clear();
        if (c.view)
            registerView();
        makeServing(c.syncOffNow);
        traffic();
        log.clear();
        EXPECT_EQ(set(u"s-1", c.sync), u"Success") << c.name;
        EXPECT_EQ(syncState() + u" | " + traffic() + u" | " + logLines({u"SyncO", u"Showing"}), c.expected)
            << c.name;
    }
}

// The parked entry keeps the whole request for the reply. A request under an id already parked
// (possible once another answer has cleared the in-flight mark) replaces it: the agent's answer goes
// to the later requester alone.
TEST_F(SyncStatusRequestsTest, ParkedRequestKeepsTheWholeMessageAndALaterOneReplacesIt) {
    makeServing(false);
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
        const char16_t* sync;
        const char16_t* status;
        const char16_t* expected;
    } cases[] = {
        {u"off", u"success",
         u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(success); SetValue(fontSync OFF); "
         u"SWITCH_SCREEN(SyncOffScreen) | syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0"},
        {u"off", u"failure",
         u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure UnknownError); "
         u"tndl.fonts.FontsInfoRequest({SESSION}); SetValue(fontSync ON) | "
         u"syncOff 0 default 9999 state 2/2 waiting 0 inFlight 0 pending 0"},
        {u"on", u"failure",
         u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure UnknownError); SetValue(fontSync "
         u"OFF); "
         u"SWITCH_SCREEN(SyncOffScreen) | syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0"},
    };
    for (const auto& c : cases) {
        internals(manager).session.pendingSyncStatusRequests.clear();
        internals(manager).session.prefsUpdateInFlight = false;
        registerView();
        makeServing(c.sync == std::u16string(u"on"));
        set(u"s-1", c.sync);
        traffic();
        manager.UpdatePreferencesResponse(u"<response><status>" + std::u16string(c.status) +
                                          u"</status><requestId>s-1</requestId></response>");
        EXPECT_EQ(traffic() + u" | " + syncState(), c.expected) << testing::printable(c.sync);
    }
}

// Requests delivered on several host threads at once: the gate's test and the claim of the in-flight
// mark are one step, so exactly one reaches the agent and every other requester hears "Waiting".
TEST_F(SyncStatusRequestsTest, ConcurrentSetRequestsReachTheAgentOnce) {
    constexpr int kRequesters = 8;
    makeServing(false);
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
    makeServing(true);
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
