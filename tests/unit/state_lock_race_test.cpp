// Font messages from several host threads, the UI module's start, reload and end on another, and
// other processes' status requests with the preferences tab on yet another, all against live worker
// passes. Its findings are the ThreadSanitizer build's; the plain build checks that the model ends
// complete.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "manager_test_access.h"
#include "panel/font_model.h"
#include "panel/serifon_message_manager.h"
#include "recording_host.h"

namespace glyphdeck {
namespace {

using namespace std::chrono_literals;
using testing::HandlerMapsGuard;
using testing::kArgs;
using testing::LogCapture;
using testing::RecordingHost;

constexpr int kPushThreads = 3;
constexpr int kPushesPerThread = 150;
constexpr int kFamiliesPerThread = 5;
constexpr int kViewCycles = 40;

std::u16string digits(int value) {
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

// A font of family T<thread>-<n> whose status changes from one push to the next.
std::u16string pushOf(int thread, int push) {
    static const char16_t* const statuses[] = {u"downloading", u"activated", u"conflict", u"downloadFailed",
                                               u"deactivated"};
    const std::u16string family = u"T" + digits(thread) + u"-" + digits(push % kFamiliesPerThread);
    return u"<push><font><id>" + family + u"/" + digits(push % 3) + u"</id><status>" + statuses[push % 5] +
           u"</status><properties><familyName>" + family + u"</familyName><sortOrder>" + digits(push) +
           u"</sortOrder><owner>O" + digits(push % 2) + u"</owner></properties></font></push>";
}

class StateLockRaceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const HostInterface functions = host.hostInterface();
        manager.initialize(kArgs, &functions);
        platform::ScopedLock guard(manager.messengerLock);
        internals(manager).view.uiInstanceIds = {u"ui-1"};
        internals(manager).view.uiInitialized = true;
        internals(manager).session.syncOff = false;
        internals(manager).view.waitingForFontsInfo = false;
        internals(manager).service.tandrelRunning = internals(manager).session.signedIn =
            internals(manager).session.fontsLoadingEnabled = true;
    }
    void TearDown() override { manager.ShuttingDown(u""); }

    void route(const std::u16string& name, const std::u16string& payload) {
        AppletMessage message;
        message.messageName = name;
        message.payload = payload;
        AnswerResult answer;
        manager.processMessage(name, payload, answer, message);
    }

    HandlerMapsGuard handlers;
    RecordingHost host;
    LogCapture log;
    SerifonMessageManager manager{WorkerTiming{1ms, 2ms}};
};

TEST_F(StateLockRaceTest, FontPushesAndViewChangesAgainstWorkerPasses) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kPushThreads; ++t) {
        threads.emplace_back([this, t] {
            for (int p = 0; p < kPushesPerThread; ++p)
                route(u"qhxn.fonts.FontsInfoPush", pushOf(t, p));
        });
    }
    threads.emplace_back([this] {
        for (int cycle = 0; cycle < kViewCycles; ++cycle) {
            route(u"Init", u"<data><uiInstanceID>ui-1</uiInstanceID></data>");
            route(u"ShowView", u"<data><isvisible>1</isvisible></data>");
            // Init's re-fetch of the texts, this time with the view registered.
            manager.initLocalization();
            if (cycle % 10 == 9) {
                route(u"SigningOut", u"");
                // Signed in again with sync on, as the service's answer would leave it.
                platform::ScopedLock guard(manager.messengerLock);
                internals(manager).session.syncOff = false;
                internals(manager).view.uiInitialized = true;
            }
            route(u"OnUIQuit", u"ui-1");
        }
        route(u"Init", u"<data><uiInstanceID>ui-1</uiInstanceID></data>");
    });
    // A state evaluation and a screen switch on a host thread, as the preference update answer makes.
    threads.emplace_back([this] {
        for (int cycle = 0; cycle < kViewCycles; ++cycle) {
            {
                platform::ScopedLock guard(manager.messengerLock);
                manager.getGlyphdeckState();
            }
            manager.updateUIState();
        }
    });
    // Other processes' status requests with the agent's answers, and the preferences tab: an
    // external turn-on writes the view state a pass reads, and the tab's switch posts beside it.
    threads.emplace_back([this] {
        for (int cycle = 0; cycle < kViewCycles; ++cycle) {
            {
                // Signed in again after a sign-out of the view thread, so that the gate lets requests by.
                platform::ScopedLock guard(manager.messengerLock);
                internals(manager).session.signedIn = true;
            }
            const std::u16string id = u"ext-" + digits(cycle);
            route(u"qhxn.fonts.getKernwellFontsSyncStatusRequest",
                  u"<request><request-id>" + id + u"</request-id></request>");
            route(u"qhxn.fonts.setKernwellFontsSyncStatusRequest",
                  u"<request><request-id>" + id + u"</request-id><sync>" + (cycle % 2 == 0 ? u"off" : u"on") +
                      u"</sync></request>");
            route(u"qhxn.fonts.UpdatePreferencesResponse",
                  u"<response><status>" + std::u16string(cycle % 3 == 0 ? u"failure" : u"success") +
                      u"</status><requestId>" + id + u"</requestId></response>");
            route(u"GetPreferencesMetadata", u"");
            route(u"ShowingPreferences", u"");
            route(u"HandlePrefMessagesFromUI", u"<data><UserAction>SyncOn</UserAction><Value>" +
                                                   std::u16string(cycle % 2 == 0 ? u"true" : u"false") +
                                                   u"</Value></data>");
        }
    });
    for (std::thread& thread : threads)
        thread.join();

    // A sign-out may have come last; one more push per family refills the store.
    for (int t = 0; t < kPushThreads; ++t)
        for (int p = kPushesPerThread; p < kPushesPerThread + kFamiliesPerThread; ++p)
            route(u"qhxn.fonts.FontsInfoPush", pushOf(t, p));
    ASSERT_TRUE(log.waitForLine(u"Updating glyphdeck main view")) << "no pass ran beside the handlers";
    EXPECT_EQ(std::u16string(manager.ShuttingDown(u"").status), u"Success");

    platform::ScopedLock guard(manager.messengerLock);
    EXPECT_EQ(internals(manager).fontFamilies.size(), static_cast<size_t>(kPushThreads * kFamiliesPerThread));
}

}  // namespace
}  // namespace glyphdeck
