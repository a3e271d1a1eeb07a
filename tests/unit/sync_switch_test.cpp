#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "manager_test_access.h"
#include "sync_fixture.h"

namespace glyphdeck {
namespace {

using testing::kDeclaration;

constexpr const char16_t* kOnId = SerifonMessageManager::syncOnRequestId;
constexpr const char16_t* kOffId = SerifonMessageManager::syncOffRequestId;
constexpr const char16_t* kOfflineId = SerifonMessageManager::offlineModeRequestId;

std::u16string agentAnswer(const std::u16string& status, const std::u16string& requestId) {
    return u"<response><status>" + status + u"</status><requestId>" + requestId + u"</requestId></response>";
}

class SyncSwitchTest : public testing::SyncFixture {
  protected:
    // A parked set request of another process, under the id "ext-1".
    void parkExternalRequest(const std::u16string& syncValue) {
        AppletMessage request;
        request.senderId = u"ProcA";
        request.senderVersion = u"3.1";
        request.senderInstanceId = u"proc-a-9";
        request.payload = u"<request><request-id>ext-1</request-id></request>";
        internals(manager).session.pendingSyncStatusRequests[u"ext-1"] = {syncValue, request};
    }
};

TEST_F(SyncSwitchTest, EntryPoints) {
    const struct {
        const char* name;
        bool view;
        void (SerifonMessageManager::*call)();
        const char16_t* expected;
    } cases[] = {
        {"sync on without a view: no screen", false, &SerifonMessageManager::SyncOn,
         u"syncOff 1 default 9999 state 0/0 waiting 1 inFlight 1 pending 0 | "
         u"tndl.fonts.UpdatePreferencesRequest(ON syncOnId)"},
        {"sync on with a view: the Waiting screen first", true, &SerifonMessageManager::SyncOn,
         u"syncOff 1 default 9999 state 0/0 waiting 1 inFlight 1 pending 0 | "
         u"SWITCH_SCREEN(WaitingScreen); tndl.fonts.UpdatePreferencesRequest(ON syncOnId)"},
        {"sync off changes nothing but the in-flight mark", true, &SerifonMessageManager::SyncOff,
         u"syncOff 1 default 9999 state 2/2 waiting 0 inFlight 1 pending 0 | "
         u"tndl.fonts.UpdatePreferencesRequest(OFF syncOffId)"},
    };
    for (const auto& c : cases) {
        internals(manager).view.currentState = internals(manager).view.previousState = GlyphdeckState::Synced;
        internals(manager).view.waitingForFontsInfo = false;
        internals(manager).session.prefsUpdateInFlight = false;
        internals(manager).view.uiInstanceIds.clear();
        if (c.view)
            registerView();
        (manager.*c.call)();
        EXPECT_EQ(syncState() + u" | " + traffic(), c.expected) << c.name;
    }
}

TEST_F(SyncSwitchTest, RequestPayloadAndRoute) {
    manager.SyncOff();
    ASSERT_EQ(host.sent().size(), 1u);
    EXPECT_EQ(
        host.last().route() + u" " + host.last().payload,
        std::u16string(u"v4 CmdCtr TNDL// <- Glyphdeck_BL/2.5/inst-7 tndl.fonts.UpdatePreferencesRequest "
                       u"f1100000 ") +
            kDeclaration +
            u"<request><type>UpdatePreferencesRequest</type><requestId>4172-0385-6690-1002</requestId>"
            u"<preferences><syncStatus>OFF</syncStatus></preferences></request>");
}

// UserContextData may change the account's default and the panel's enabled flag on another host
// thread while the agent's answers are handled; both sides take the lock. The sanitizer build sees a
// read that does not; the plain build checks that every parked request was answered once.
TEST_F(SyncSwitchTest, AnswersWhileAnotherHostThreadChangesTheDefault) {
    constexpr int kAnswers = 60;
    internals(manager).session.signedIn = internals(manager).service.tandrelRunning = true;
    std::atomic<bool> done{false};
    std::thread userContext([this, &done] {
        for (int round = 0; !done.load(); ++round) {
            {
                platform::ScopedLock guard(manager.messengerLock);
                internals(manager).session.defaultSyncPreference =
                    round % 2 == 0 ? DefaultSyncPreference::Off : DefaultSyncPreference::NotYetKnown;
                internals(manager).session.glyphdeckEnabled = round % 3 != 0;
            }
            std::this_thread::yield();
        }
    });
    for (int answer = 0; answer < kAnswers; ++answer) {
        parkExternalRequest(answer % 2 == 0 ? u"OFF" : u"ON");
        manager.UpdatePreferencesResponse(agentAnswer(u"failure", u"ext-1"));
    }
    done = true;
    userContext.join();

    int replies = 0;
    for (const testing::SentRecord& record : host.sent())
        replies += record.messageName == u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse" ? 1 : 0;
    EXPECT_EQ(replies, kAnswers);
    EXPECT_TRUE(internals(manager).session.pendingSyncStatusRequests.empty());
}

// The agent sends no font list after refusing to turn sync on, so the wait for one must end there:
// the failure answer and every later Init show the sync-off screen, not the Waiting screen.
TEST_F(SyncSwitchTest, RefusedTurnOnEndsTheWaitForTheFontList) {
    registerView();
    manager.SyncOn();
    EXPECT_EQ(traffic(), u"SWITCH_SCREEN(WaitingScreen); tndl.fonts.UpdatePreferencesRequest(ON syncOnId)");

    manager.UpdatePreferencesResponse(agentAnswer(u"failure", kOnId));
    EXPECT_EQ(syncState() + u" | " + traffic(),
              u"syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0 | "
              u"SetValue(fontSync OFF); SWITCH_SCREEN(SyncOffScreen)");

    internals(manager).session.userContextReceived = true;
    storePreference(u"fontSync", u"OFF");
    manager.Init(messageWith(u"<data><uiInstanceID>ui-1</uiInstanceID></data>"));
    EXPECT_NE(traffic().find(u"SWITCH_SCREEN(SyncOffScreen)"), std::u16string::npos);
    EXPECT_EQ(syncState(), u"syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0");
}

// The agent's answer, row by row: what the panel had, what the agent said, and what the panel then
// holds, sent and logged.
struct AnswerRow {
    const char* name;
    bool hidden;
    bool view;
    bool syncOff;
    int32_t defaultSync;
    const char16_t* parked;  // the sync value of a parked request "ext-1", or null
    std::u16string answer;
    const char16_t* expected;
};

void PrintTo(const AnswerRow& row, std::ostream* out) {
    *out << row.name;
}

const AnswerRow kAnswerRows[] = {
    {"hidden panel: the exchange stays open", true, false, false, 9999, u"OFF",
     agentAnswer(u"success", u"ext-1"),
     u"syncOff 0 default 9999 state 2/2 waiting 0 inFlight 1 pending 1 |  | "
     u"Panel UI is hidden not updating db and UI"},
    {"offline-mode answer is ignored", false, false, false, 0, nullptr, agentAnswer(u"failure", kOfflineId),
     u"syncOff 0 default 0 state 2/2 waiting 0 inFlight 0 pending 0 |  | "
     u"Ignoring UpdatePreferencesResponse from Vexlite for OfflineMode"},
    {"failure while the default is off, no view", false, false, false, 1, nullptr,
     agentAnswer(u"failure", kOffId),
     u"syncOff 0 default 1 state 4/4 waiting 0 inFlight 0 pending 0 |  | Vexlite sent failure response; "
     u"20 Deafult Fonts Sync is off for user...should ignore failures from vexlite"},
    {"failure while the default is off, with a view", false, true, true, 1, nullptr,
     agentAnswer(u"failure", kOnId),
     u"syncOff 1 default 1 state 4/4 waiting 0 inFlight 0 pending 0 | SWITCH_SCREEN(StartSyncScreen) | "
     u"Vexlite sent failure response; "
     u"20 Deafult Fonts Sync is off for user...should ignore failures from vexlite"},
    {"failure to turn sync off leaves it on", false, true, false, 0, nullptr, agentAnswer(u"failure", kOffId),
     u"syncOff 0 default 9999 state 2/2 waiting 0 inFlight 0 pending 0 | "
     u"tndl.fonts.FontsInfoRequest({SESSION}); SetValue(fontSync ON) | Vexlite sent failure response; "
     u"Changing sync status to On as vexlite sent failure in SYNCOFF"},
    {"failure to turn sync on leaves it off, no view", false, false, true, 0, nullptr,
     agentAnswer(u"failure", kOnId),
     u"syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0 | SetValue(fontSync OFF) | "
     u"Vexlite sent failure response; Changing sync status to Off as vexlite sent failure in SYNCON"},
    {"failure to turn sync on, with a view", false, true, true, 9999, nullptr, agentAnswer(u"failure", kOnId),
     u"syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0 | "
     u"SetValue(fontSync OFF); SWITCH_SCREEN(SyncOffScreen) | "
     u"Vexlite sent failure response; Changing sync status to Off as vexlite sent failure in SYNCON"},
    {"failure with an id of nobody's", false, true, false, 0, nullptr,
     agentAnswer(u"failure", u"9999-9999-9999-9999"),
     u"syncOff 0 default 0 state 2/2 waiting 0 inFlight 0 pending 0 |  | Vexlite sent failure response"},
    {"sync turned on", false, true, true, 0, nullptr, agentAnswer(u"success", kOnId),
     u"syncOff 0 default 9999 state 2/2 waiting 0 inFlight 0 pending 0 | "
     u"tndl.fonts.FontsInfoRequest({SESSION}); SetValue(fontSync ON) | "
     u"Vexlite sent success response; Changing sync status to On"},
    {"sync turned off, no view", false, false, false, 9999, nullptr, agentAnswer(u"success", kOffId),
     u"syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0 | SetValue(fontSync OFF) | "
     u"Vexlite sent success response; Changing sync status to Off"},
    {"sync turned off while the default is off, no view", false, false, false, 1, nullptr,
     agentAnswer(u"success", kOffId),
     u"syncOff 1 default 9999 state 4/4 waiting 0 inFlight 0 pending 0 | SetValue(fontSync OFF) | "
     u"Vexlite sent success response; Changing sync status to Off"},
    {"sync turned off while the default is off, with a view", false, true, false, 1, nullptr,
     agentAnswer(u"success", kOffId),
     u"syncOff 1 default 9999 state 4/4 waiting 0 inFlight 0 pending 0 | "
     u"SetValue(fontSync OFF); SWITCH_SCREEN(StartSyncScreen) | "
     u"Vexlite sent success response; Changing sync status to Off"},
    {"success with an id of nobody's", false, true, false, 0, nullptr, agentAnswer(u"success", u""),
     u"syncOff 0 default 0 state 2/2 waiting 0 inFlight 0 pending 0 |  | Vexlite sent success response"},
    {"status in other letter case is a failure", false, false, true, 9999, nullptr,
     agentAnswer(u"Success", kOnId),
     u"syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0 | SetValue(fontSync OFF) | "
     u"Vexlite sent failure response; Changing sync status to Off as vexlite sent failure in SYNCON"},
    {"no status is a failure", false, false, true, 9999, nullptr,
     u"<response><requestId>" + std::u16string(kOnId) + u"</requestId></response>",
     u"syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0 | SetValue(fontSync OFF) | "
     u"Vexlite sent failure response; Changing sync status to Off as vexlite sent failure in SYNCON"},
    {"unparsable answer", false, true, false, 0, nullptr, u"<response><status>success",
     u"syncOff 0 default 0 state 2/2 waiting 0 inFlight 0 pending 0 |  | Vexlite sent failure response"},
    {"unparsable answer while the default is off", false, false, false, 1, nullptr, u"\xD800 not xml",
     u"syncOff 0 default 1 state 4/4 waiting 0 inFlight 0 pending 0 |  | Vexlite sent failure response; "
     u"20 Deafult Fonts Sync is off for user...should ignore failures from vexlite"},
    {"another process turned sync off", false, false, false, 9999, u"OFF", agentAnswer(u"success", u"ext-1"),
     u"syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0 | "
     u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(success); SetValue(fontSync OFF) | "
     u"Handling UpdatePreferencesResponse from Vexlite - For Requests made by external process; "
     u"Vexlite sent success response; Changing sync status to Off"},
    {"another process failed to turn sync on", false, false, true, 9999, u"ON",
     agentAnswer(u"failure", u"ext-1"),
     u"syncOff 1 default 9999 state 3/3 waiting 0 inFlight 0 pending 0 | "
     u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure UnknownError); SetValue(fontSync OFF) | "
     u"Handling UpdatePreferencesResponse from Vexlite - For Requests made by external process; "
     u"Vexlite sent failure response; Changing sync status to Off as vexlite sent failure in SYNCON"},
    {"a parked request is answered only by its own id", false, false, false, 9999, u"OFF",
     agentAnswer(u"success", u"ext-2"),
     u"syncOff 0 default 9999 state 2/2 waiting 0 inFlight 0 pending 1 |  | Vexlite sent success response"},
};

class UpdatePreferencesAnswerTest : public SyncSwitchTest, public ::testing::WithParamInterface<AnswerRow> {};

TEST_P(UpdatePreferencesAnswerTest, DecidesByStatusIdAndDefault) {
    const AnswerRow& row = GetParam();
    internals(manager).session.signedIn = internals(manager).service.tandrelRunning = true;
    if (row.hidden)
        makeHidden();
    if (row.view)
        registerView();
    if (row.parked != nullptr)
        parkExternalRequest(row.parked);
    internals(manager).session.syncOff = row.syncOff;
    internals(manager).session.defaultSyncPreference = static_cast<DefaultSyncPreference>(row.defaultSync);
    internals(manager).view.currentState = internals(manager).view.previousState = GlyphdeckState::Synced;
    internals(manager).view.waitingForFontsInfo = false;
    internals(manager).session.prefsUpdateInFlight = true;
    log.clear();

    const AnswerResult answer = manager.UpdatePreferencesResponse(row.answer);
    EXPECT_EQ(std::u16string(answer.status), u"Success");
    EXPECT_EQ(syncState() + u" | " + traffic() + u" | " +
                  logLines({u"Vexlite sent", u"Changing sync", u"Deafult", u"Ignoring", u"Panel UI is hidden",
                            u"Handling UpdatePreferencesResponse from Vexlite -"}),
              row.expected);
}

INSTANTIATE_TEST_SUITE_P(AgentAnswers, UpdatePreferencesAnswerTest, ::testing::ValuesIn(kAnswerRows));

}  // namespace
}  // namespace glyphdeck
