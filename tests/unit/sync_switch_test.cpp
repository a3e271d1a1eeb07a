#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "manager_test_access.h"
#include "sync_fixture.h"

namespace glyphdeck {
namespace {

using testing::AccountDefault;
using testing::kDeclaration;
using testing::storedDefault;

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
        void (SerifonMessageManager::*call)();
        bool view = false;
        const char16_t* expected;
    } cases[] = {
        {.name = "sync on without a view: no screen",
         .call = &SerifonMessageManager::SyncOn,
         .expected = u"syncOff default=pending state=Waiting/Waiting waiting inFlight | "
                     u"tndl.fonts.UpdatePreferencesRequest(ON syncOnId)"},
        {.name = "sync on with a view: the Waiting screen first",
         .call = &SerifonMessageManager::SyncOn,
         .view = true,
         .expected = u"syncOff default=pending state=Waiting/Waiting waiting inFlight | "
                     u"SWITCH_SCREEN(WaitingScreen); tndl.fonts.UpdatePreferencesRequest(ON syncOnId)"},
        {.name = "sync off changes nothing but the in-flight mark",
         .call = &SerifonMessageManager::SyncOff,
         .view = true,
         .expected = u"syncOff default=pending state=Synced/Synced inFlight | "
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
                    storedDefault(round % 2 == 0 ? AccountDefault::off : AccountDefault::pending);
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
              u"syncOff default=pending state=SyncOff/SyncOff | "
              u"SetValue(fontSync OFF); SWITCH_SCREEN(SyncOffScreen)");

    internals(manager).session.userContextReceived = true;
    storePreference(u"fontSync", u"OFF");
    manager.Init(messageWith(u"<data><uiInstanceID>ui-1</uiInstanceID></data>"));
    EXPECT_NE(traffic().find(u"SWITCH_SCREEN(SyncOffScreen)"), std::u16string::npos);
    EXPECT_EQ(syncState(), u"syncOff default=pending state=SyncOff/SyncOff");
}

// The agent's answer, row by row: what the panel had, what the agent said, and what the panel then
// holds, sent and logged.
struct AnswerRow {
    const char* name;
    bool hidden = false;
    bool view = false;
    bool syncOff = false;
    AccountDefault accountDefault = AccountDefault::pending;
    const char16_t* parked = nullptr;  // the sync value of a parked request "ext-1"
    std::u16string answer;
    const char16_t* expected;
};

void PrintTo(const AnswerRow& row, std::ostream* out) {
    *out << row.name;
}

const AnswerRow kAnswerRows[] = {
    {.name = "hidden panel: the exchange stays open",
     .hidden = true,
     .parked = u"OFF",
     .answer = agentAnswer(u"success", u"ext-1"),
     .expected = u"syncOn default=pending state=Synced/Synced inFlight parked=1 |  | "
                 u"Panel UI is hidden not updating db and UI"},
    {.name = "offline-mode answer is ignored",
     .accountDefault = AccountDefault::on,
     .answer = agentAnswer(u"failure", kOfflineId),
     .expected = u"syncOn default=on state=Synced/Synced |  | "
                 u"Ignoring UpdatePreferencesResponse from Vexlite for OfflineMode"},
    {.name = "failure while the default is off, no view",
     .accountDefault = AccountDefault::off,
     .answer = agentAnswer(u"failure", kOffId),
     .expected =
         u"syncOn default=off state=DefaultSyncOff/DefaultSyncOff |  | Vexlite sent failure response; "
         u"20 Deafult Fonts Sync is off for user...should ignore failures from vexlite"},
    {.name = "failure while the default is off, with a view",
     .view = true,
     .syncOff = true,
     .accountDefault = AccountDefault::off,
     .answer = agentAnswer(u"failure", kOnId),
     .expected =
         u"syncOff default=off state=DefaultSyncOff/DefaultSyncOff | SWITCH_SCREEN(StartSyncScreen) | "
         u"Vexlite sent failure response; "
         u"20 Deafult Fonts Sync is off for user...should ignore failures from vexlite"},
    {.name = "failure to turn sync off leaves it on",
     .view = true,
     .accountDefault = AccountDefault::on,
     .answer = agentAnswer(u"failure", kOffId),
     .expected =
         u"syncOn default=pending state=Synced/Synced | "
         u"tndl.fonts.FontsInfoRequest({SESSION}); SetValue(fontSync ON) | Vexlite sent failure response; "
         u"Changing sync status to On as vexlite sent failure in SYNCOFF"},
    {.name = "failure to turn sync on leaves it off, no view",
     .syncOff = true,
     .accountDefault = AccountDefault::on,
     .answer = agentAnswer(u"failure", kOnId),
     .expected =
         u"syncOff default=pending state=SyncOff/SyncOff | SetValue(fontSync OFF) | "
         u"Vexlite sent failure response; Changing sync status to Off as vexlite sent failure in SYNCON"},
    {.name = "failure to turn sync on, with a view",
     .view = true,
     .syncOff = true,
     .answer = agentAnswer(u"failure", kOnId),
     .expected =
         u"syncOff default=pending state=SyncOff/SyncOff | "
         u"SetValue(fontSync OFF); SWITCH_SCREEN(SyncOffScreen) | "
         u"Vexlite sent failure response; Changing sync status to Off as vexlite sent failure in SYNCON"},
    {.name = "failure with an id of nobody's",
     .view = true,
     .accountDefault = AccountDefault::on,
     .answer = agentAnswer(u"failure", u"9999-9999-9999-9999"),
     .expected = u"syncOn default=on state=Synced/Synced |  | Vexlite sent failure response"},
    {.name = "sync turned on",
     .view = true,
     .syncOff = true,
     .accountDefault = AccountDefault::on,
     .answer = agentAnswer(u"success", kOnId),
     .expected = u"syncOn default=pending state=Synced/Synced | "
                 u"tndl.fonts.FontsInfoRequest({SESSION}); SetValue(fontSync ON) | "
                 u"Vexlite sent success response; Changing sync status to On"},
    {.name = "sync turned off, no view",
     .answer = agentAnswer(u"success", kOffId),
     .expected = u"syncOff default=pending state=SyncOff/SyncOff | SetValue(fontSync OFF) | "
                 u"Vexlite sent success response; Changing sync status to Off"},
    {.name = "sync turned off while the default is off, no view",
     .accountDefault = AccountDefault::off,
     .answer = agentAnswer(u"success", kOffId),
     .expected = u"syncOff default=pending state=DefaultSyncOff/DefaultSyncOff | SetValue(fontSync OFF) | "
                 u"Vexlite sent success response; Changing sync status to Off"},
    {.name = "sync turned off while the default is off, with a view",
     .view = true,
     .accountDefault = AccountDefault::off,
     .answer = agentAnswer(u"success", kOffId),
     .expected = u"syncOff default=pending state=DefaultSyncOff/DefaultSyncOff | "
                 u"SetValue(fontSync OFF); SWITCH_SCREEN(StartSyncScreen) | "
                 u"Vexlite sent success response; Changing sync status to Off"},
    {.name = "success with an id of nobody's",
     .view = true,
     .accountDefault = AccountDefault::on,
     .answer = agentAnswer(u"success", u""),
     .expected = u"syncOn default=on state=Synced/Synced |  | Vexlite sent success response"},
    {.name = "status in other letter case is a failure",
     .syncOff = true,
     .answer = agentAnswer(u"Success", kOnId),
     .expected =
         u"syncOff default=pending state=SyncOff/SyncOff | SetValue(fontSync OFF) | "
         u"Vexlite sent failure response; Changing sync status to Off as vexlite sent failure in SYNCON"},
    {.name = "no status is a failure",
     .syncOff = true,
     .answer = u"<response><requestId>" + std::u16string(kOnId) + u"</requestId></response>",
     .expected =
         u"syncOff default=pending state=SyncOff/SyncOff | SetValue(fontSync OFF) | "
         u"Vexlite sent failure response; Changing sync status to Off as vexlite sent failure in SYNCON"},
    {.name = "unparsable answer",
     .view = true,
     .accountDefault = AccountDefault::on,
     .answer = u"<response><status>success",
     .expected = u"syncOn default=on state=Synced/Synced |  | Vexlite sent failure response"},
    {.name = "unparsable answer while the default is off",
     .accountDefault = AccountDefault::off,
     .answer = u"\xD800 not xml",
     .expected =
         u"syncOn default=off state=DefaultSyncOff/DefaultSyncOff |  | Vexlite sent failure response; "
         u"20 Deafult Fonts Sync is off for user...should ignore failures from vexlite"},
    {.name = "another process turned sync off",
     .parked = u"OFF",
     .answer = agentAnswer(u"success", u"ext-1"),
     .expected = u"syncOff default=pending state=SyncOff/SyncOff | "
                 u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(success); SetValue(fontSync OFF) | "
                 u"Handling UpdatePreferencesResponse from Vexlite - For Requests made by external process; "
                 u"Vexlite sent success response; Changing sync status to Off"},
    {.name = "another process failed to turn sync on",
     .syncOff = true,
     .parked = u"ON",
     .answer = agentAnswer(u"failure", u"ext-1"),
     .expected =
         u"syncOff default=pending state=SyncOff/SyncOff | "
         u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse(failure UnknownError); SetValue(fontSync OFF)"
         u" | Handling UpdatePreferencesResponse from Vexlite - For Requests made by external process; "
         u"Vexlite sent failure response; Changing sync status to Off as vexlite sent failure in SYNCON"},
    {.name = "a parked request is answered only by its own id",
     .parked = u"OFF",
     .answer = agentAnswer(u"success", u"ext-2"),
     .expected = u"syncOn default=pending state=Synced/Synced parked=1 |  | Vexlite sent success response"},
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
    internals(manager).session.defaultSyncPreference = storedDefault(row.accountDefault);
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
