#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <thread>

#include "manager_test_access.h"
#include "panel/font_model.h"
#include "panel/serifon_message_manager.h"
#include "recording_host.h"
#include "runtime/module_ids.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

using namespace std::chrono_literals;
using testing::kArgs;
using testing::LogCapture;
using testing::LoggedLine;
using testing::RecordingHost;
using testing::SentRecord;

// One activated font of the family, as the font agent pushes it.
std::u16string pushOf(const std::u16string& family) {
    return u"<push><font><id>" + family + u"-1</id><status>activated</status><properties><familyName>" +
           family + u"</familyName></properties></font></push>";
}

template <typename Predicate>
bool eventually(Predicate holds) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!holds()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

bool named(const SentRecord& record, const char16_t* name) {
    return record.messageName == name;
}

class WorkerTest : public ::testing::Test {
  protected:
    explicit WorkerTest(WorkerTiming timing = WorkerTiming{5ms, 20ms})
        : manager(withHook(std::move(timing))) {}

    void SetUp() override {
        const HostInterface functions = host.hostInterface();
        manager.wire(kArgs, &functions);
        // A signed-in user with sync on and a started UI module.
        internals(manager).view.uiInstanceIds = {u"ui-1"};
        internals(manager).view.uiInitialized = true;
        internals(manager).session.syncOff = false;
    }
    void TearDown() override { internals(manager).globalMessageHandler->stop(); }

    void startWorker() { ASSERT_TRUE(internals(manager).globalMessageHandler->start()); }
    // One pass on the test's thread, as the worker runs it after a sleep.
    bool runPass() { return internals(manager).globalMessageHandler->runPendingPass(); }
    void push(const std::u16string& family) { manager.FontsInfoPush(pushOf(family)); }
    // Joins the worker, so that everything it would still send is in.
    void stopWorker() { EXPECT_EQ(std::u16string(manager.ShuttingDown(u"").status), u"Success"); }
    bool waitForSent(const char16_t* name) {
        return host.waitForSent([name](const SentRecord& record) { return named(record, name); });
    }

    // What the panel sent, "; "-separated: the message name with the screen, icon or families it
    // carries.
    std::u16string traffic() const {
        std::u16string text;
        for (const SentRecord& record : host.sent()) {
            XmlDocument payload;
            payload.loadXml(record.payload);
            std::u16string detail;
            int count = 0;
            for (const XmlNode node :
                 payload.selectNodes(u"//screen | //iconType | //fontFamilyName", &count))
                detail += (detail.empty() ? u" " : u",") + nodeOwnText(node);
            text += (text.empty() ? u"" : u"; ") + record.messageName + detail;
        }
        return text;
    }

    // The position of the first line with this text, or -1.
    ptrdiff_t lineAt(const std::u16string& text) const {
        const std::vector<LoggedLine> lines = log.logged();
        const auto found = std::find_if(lines.begin(), lines.end(),
                                        [&](const LoggedLine& line) { return line.text == text; });
        return found == lines.end() ? -1 : found - lines.begin();
    }

    // The next passesToFail passes fail inside, as a pass does when memory runs out while it builds
    // the family view.
    WorkerTiming withHook(WorkerTiming timing) {
        timing.stepHook = [this](WorkerStep at) {
            if (at == WorkerStep::Pass && passesToFail.fetch_sub(1) > 0)
                throw std::bad_alloc();
        };
        return timing;
    }

    std::atomic<int> passesToFail{0};
    RecordingHost host;
    LogCapture log;
    SerifonMessageManager manager;
};

constexpr const char16_t* kPassFailed = u"WARN: A UI update pass failed; the next pass tries again";

TEST_F(WorkerTest, PushesWithinOnePeriodLeadToOnePass) {
    push(u"A");
    push(u"B");
    push(u"C");
    EXPECT_TRUE(runPass());
    EXPECT_FALSE(runPass());
    EXPECT_EQ(traffic(),
              u"SWITCH_SCREEN SyncedScreen; ChangeNotificationIcon normal; UPDATE_SYNCED_SCREEN A,B,C");
    EXPECT_EQ(log.countOf(u"Inside getGlyphdeckState"), 1u);
    EXPECT_EQ(internals(manager).view.previousState, GlyphdeckState::Synced);
}

TEST_F(WorkerTest, MessageWithoutFontsSwitchesTheScreenButSendsNoFamilies) {
    manager.FontsInfoPush(u"<push></push>");
    EXPECT_TRUE(runPass());
    EXPECT_EQ(internals(manager).view.lastParseCode, ParseCode::NothingParsed);
    EXPECT_EQ(traffic(), u"SWITCH_SCREEN WelcomeScreen");
}

TEST_F(WorkerTest, PassWithoutAViewSendsNothingAndKeepsTheDataChange) {
    internals(manager).view.uiInstanceIds.clear();
    push(u"A");
    EXPECT_TRUE(runPass());
    EXPECT_EQ(log.countOf(u"Default Glyphdeck State was found to be 0"), 1u);
    EXPECT_TRUE(internals(manager).view.fontDataChanged);
    EXPECT_EQ(internals(manager).view.currentState, GlyphdeckState::Waiting);
    EXPECT_EQ(traffic(), u"");

    internals(manager).view.uiInstanceIds = {u"ui-1"};
    push(u"B");
    EXPECT_TRUE(runPass());
    EXPECT_EQ(traffic(),
              u"SWITCH_SCREEN SyncedScreen; ChangeNotificationIcon normal; UPDATE_SYNCED_SCREEN A,B");
}

TEST_F(WorkerTest, StateAHandlerAlreadySwitchedIsNotSwitchedAgain) {
    internals(manager).view.currentState = internals(manager).view.previousState = GlyphdeckState::Synced;
    push(u"A");
    EXPECT_TRUE(runPass());
    EXPECT_EQ(traffic(), u"ChangeNotificationIcon normal; UPDATE_SYNCED_SCREEN A");
}

TEST_F(WorkerTest, NoPassWhileUpdatesAreHeldBack) {
    internals(manager).updatesAllowed = false;
    push(u"A");
    EXPECT_FALSE(runPass());
    internals(manager).updatesAllowed = true;
    EXPECT_TRUE(runPass());
    EXPECT_EQ(traffic(),
              u"SWITCH_SCREEN SyncedScreen; ChangeNotificationIcon normal; UPDATE_SYNCED_SCREEN A");
}

TEST_F(WorkerTest, RetryRequestDuringAPassHoldsBackTheFamiliesUntilAfterTheBackOff) {
    // A retry request on a host thread while the pass switches the screen.
    host.onSend([this](const SentRecord& record) {
        if (named(record, u"SWITCH_SCREEN"))
            internals(manager).updatesAllowed = false;
    });
    startWorker();
    push(u"A");
    ASSERT_TRUE(log.waitForLine(u"After Retry Sleep"));
    EXPECT_EQ(traffic(), u"SWITCH_SCREEN SyncedScreen");

    push(u"B");
    ASSERT_TRUE(waitForSent(u"UPDATE_SYNCED_SCREEN"));
    stopWorker();
    EXPECT_EQ(traffic(),
              u"SWITCH_SCREEN SyncedScreen; ChangeNotificationIcon normal; UPDATE_SYNCED_SCREEN A,B");
    EXPECT_TRUE(internals(manager).updatesAllowed);
    const ptrdiff_t before = lineAt(u"Before Retry Sleep");
    const ptrdiff_t after = lineAt(u"After Retry Sleep");
    EXPECT_LT(lineAt(u"Updating UI"), before);
    EXPECT_EQ(after, before + 1);
    EXPECT_EQ(log.countOf(u"Updating glyphdeck main view"), 1u);
}

TEST_F(WorkerTest, PassThatFailsIsLoggedOnceAndTheNextTurnTriesAgain) {
    passesToFail = 1;
    startWorker();
    push(u"A");
    ASSERT_TRUE(waitForSent(u"UPDATE_SYNCED_SCREEN"));
    EXPECT_EQ(traffic(),
              u"SWITCH_SCREEN SyncedScreen; ChangeNotificationIcon normal; UPDATE_SYNCED_SCREEN A");
    EXPECT_EQ(log.countOf(kPassFailed), 1u);
    const LoggedLine warning = log.logged()[static_cast<size_t>(lineAt(kPassFailed))];
    EXPECT_EQ(warning.render(), u"20 SerifonBL/GLYPHDECK// " + std::u16string(kPassFailed));

    // Taken on this thread: a lock the failed pass kept would hold this push up for good.
    host.clearSent();
    push(u"B");
    ASSERT_TRUE(waitForSent(u"UPDATE_SYNCED_SCREEN"));
    stopWorker();
    EXPECT_EQ(traffic(), u"ChangeNotificationIcon normal; UPDATE_SYNCED_SCREEN B");
    EXPECT_EQ(log.countOf(kPassFailed), 1u);
}

// A zero period is brought up to the shortest one: an idle worker then sleeps a millisecond a turn
// instead of spinning through thousands of turns.
TEST(WorkerTimingTest, IdleWorkerWithAZeroPeriodTakesAtMostATurnAMillisecond) {
    setenv("GLYPHDECK_WORKER_PERIOD_MS", "0", 1);
    std::atomic<int> turns{0};
    WorkerTiming timing = WorkerTiming::fromEnvironment();
    unsetenv("GLYPHDECK_WORKER_PERIOD_MS");
    timing.stepHook = [&](WorkerStep) { ++turns; };
    SerifonMessageManager manager(std::move(timing));
    ASSERT_TRUE(internals(manager).globalMessageHandler->start());
    ASSERT_TRUE(eventually([&] { return turns.load() > 0; }));

    const auto from = std::chrono::steady_clock::now();
    const int turnsFrom = turns.load();
    std::this_thread::sleep_for(30ms);
    const int taken = turns.load() - turnsFrom;
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - from);
    internals(manager).globalMessageHandler->stop();
    EXPECT_LE(taken, elapsed.count() + 1);
}

struct SettingCase {
    const char* text;  // null: unset
    std::chrono::milliseconds expected;
};

// Every setting reads alike: a whole number of milliseconds, clamped; anything else leaves the
// default.
TEST(WorkerTimingTest, SettingsAreClampedToTheirRangeOrLeftAtTheirDefault) {
    const WorkerTiming defaults;
    struct Setting {
        const char* variable;
        std::chrono::milliseconds (*read)(const WorkerTiming&);
    };
    const Setting settings[] = {
        {"GLYPHDECK_WORKER_PERIOD_MS", [](const WorkerTiming& timing) { return timing.period; }},
        {"GLYPHDECK_RETRY_PERIOD_MS", [](const WorkerTiming& timing) { return timing.retryPeriod; }},
        {"GLYPHDECK_STOP_WAIT_MS", [](const WorkerTiming& timing) { return timing.stopWait; }},
    };
    for (const Setting& setting : settings) {
        const std::chrono::milliseconds fallback = setting.read(defaults);
        const SettingCase cases[] = {
            {nullptr, fallback},
            {"250", 250ms},
            {"1", 1ms},
            {"3600000", 1h},
            {"0", 1ms},
            {"-5", 1ms},
            {"10000000000000", 1h},
            {"99999999999999999999999", 1h},
            {"-99999999999999999999999", 1ms},
            {"abc", fallback},
            {"", fallback},
            {"12ms", fallback},
            {"1e13", fallback},
        };
        for (const SettingCase& row : cases) {
            if (row.text != nullptr)
                setenv(setting.variable, row.text, 1);
            else
                unsetenv(setting.variable);
            EXPECT_EQ(setting.read(WorkerTiming::fromEnvironment()), row.expected)
                << setting.variable << "=" << (row.text != nullptr ? row.text : "(unset)");
        }
        unsetenv(setting.variable);
    }
}

// Periods far longer than any test: a stop that waited for the sleep to end would hang the test.
class WorkerStopTest : public WorkerTest {
  protected:
    WorkerStopTest() : WorkerTest(WorkerTiming{std::chrono::hours(1), std::chrono::hours(1)}) {}

    int32_t runState() const { return internals(manager).globalMessageHandler->getRunState(); }
};

TEST_F(WorkerStopTest, WithoutAThreadShuttingDownAnswersAtOnce) {
    for (int i = 0; i < 2; ++i)
        stopWorker();
    EXPECT_FALSE(internals(manager).globalMessageHandler->hasThread());
    EXPECT_TRUE(log.logged().empty());
}

TEST_F(WorkerStopTest, RightAfterStart) {
    startWorker();
    stopWorker();
    EXPECT_EQ(runState(), GlobalMessageHandler::NotRunning);
    stopWorker();
}

TEST_F(WorkerStopTest, DuringTheSleep) {
    startWorker();
    ASSERT_TRUE(eventually([&] { return runState() == GlobalMessageHandler::Running; }));
    stopWorker();
    EXPECT_EQ(runState(), GlobalMessageHandler::NotRunning);
}

TEST_F(WorkerStopTest, DuringTheRetryBackOff) {
    internals(manager).updatesAllowed = false;
    startWorker();
    ASSERT_TRUE(log.waitForLine(u"Before Retry Sleep"));
    stopWorker();
    EXPECT_EQ(runState(), GlobalMessageHandler::NotRunning);
}

// A host whose send routes "ShuttingDown" back on the worker's own thread: the stop does not wait for
// itself, and once the send returns the pass goes on without calling the host again.
TEST_F(WorkerTest, ShuttingDownFromInsideTheWorkersSendEndsItWithoutAnotherHostCall) {
    std::atomic<bool> stoppedInside{false};
    host.onSend([&](const SentRecord& record) {
        if (named(record, u"SWITCH_SCREEN")) {
            manager.ShuttingDown(u"");
            stoppedInside = true;
        }
    });
    startWorker();
    push(u"A");
    ASSERT_TRUE(eventually([&] {
        return internals(manager).globalMessageHandler->getRunState() == GlobalMessageHandler::NotRunning &&
               stoppedInside;
    }));
    const size_t lines = log.logged().size();
    stopWorker();
    EXPECT_EQ(traffic(), u"SWITCH_SCREEN SyncedScreen");
    EXPECT_EQ(lineAt(u"Updating glyphdeck main view"), -1);
    EXPECT_EQ(log.logged().size(), lines);
}

TEST_F(WorkerStopTest, StopBeforeTheLoopBeganEndsTheThreadWithoutATurn) {
    internals(manager).updatesAllowed = false;
    stopWorker();
    startWorker();
    ASSERT_TRUE(eventually([&] { return runState() == GlobalMessageHandler::NotRunning; }));
    stopWorker();
    EXPECT_TRUE(log.logged().empty());
}

}  // namespace
}  // namespace glyphdeck
