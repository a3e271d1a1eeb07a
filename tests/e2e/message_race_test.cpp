// Sixteen host threads route random mixes of every served message through the real boundary while
// the worker runs a pass every millisecond, and the host's answers to the panel's questions change
// under them; they start routing before initialize and go on past finalize. Its findings are the
// ThreadSanitizer build's; every build checks that each answer is one its handler can give, and that
// the fonts model ends complete once the threads are done.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "glyphdeck-host/fake_host.h"
#include "glyphdeck-host/record_filters.h"
#include "library_start.h"
#include "runtime/utf.h"

namespace glyphdeck::host {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Each thread draws its messages from a generator seeded with kSeed plus its index.
constexpr unsigned kSeed = 20261231;
constexpr int kThreads = 16;
constexpr auto kRaceTime = 2s;
// How many messages the threads route, at least, before initialize and after finalize.
constexpr std::size_t kRoutedAround = 10 * kThreads;
// How often the host's answers to the panel's questions change during the race.
constexpr auto kAnswerChangePeriod = 10ms;

std::u16string fontOf(const std::u16string& id, const std::u16string& status, const std::u16string& family) {
    return u"<font><id>" + id + u"</id><status>" + status + u"</status><properties><familyName>" + family +
           u"</familyName><variationName>Regular</variationName><owner>kernwell</owner>"
           u"<sortOrder>1</sortOrder></properties></font>";
}

std::u16string fontListOf(const std::u16string& fonts) {
    return u"<response><type>FontsInfoResponse</type><fontsInfo>" + fonts + u"</fontsInfo></response>";
}

std::u16string pushOf(const std::u16string& fonts) {
    return u"<push>" + fonts + u"</push>";
}

std::u16string userContextOf(const std::u16string& entries) {
    return u"<userContext><feature-response>" + entries + u"</feature-response></userContext>";
}

std::u16string preferencesAnswerOf(const std::u16string& requestId, const std::u16string& status) {
    return u"<response><requestId>" + requestId + u"</requestId><status>" + status + u"</status></response>";
}

std::u16string workflowEventOf(const std::u16string& fields) {
    return u"<data><freezepanel>false</freezepanel><selfupdate>false</selfupdate>" + fields + u"</data>";
}

constexpr const char16_t* kFontsEnabled =
    u"<feature-entry id=\"hxw.fw.loading.HXWFonts\" state=\"ENABLED\"/>";
constexpr const char16_t* kSyncByDefault =
    u"<feature-entry id=\"hxw.fonts.preference.sync.default\" state=\"ON\"/>";

// The preferences tab's metadata while the panel is shown; the race's host localises nothing.
constexpr const char16_t* kPreferencesMetadata =
    u"<?xml version=\"1.0\"?><PanelPreferencesMetadata><icon>Fonts</icon><tabName>Undefined</tabName>"
    u"</PanelPreferencesMetadata>";

// One served message: a few payloads to draw from and every answer its handler can give. A handler
// built later joins the mix with one row; the mix holds every served name.
struct MixRow {
    std::u16string name;
    std::vector<std::u16string> payloads;
    std::set<std::u16string> answers;
    // How often it is drawn against the others: font traffic dominates, as for a real host, and the
    // agent's sync answers come often enough that the synced screen is reached now and then.
    int weight = 1;
    // Routed only in the last stretch: it ends the worker's passes.
    bool endsTheWorker = false;
};

const std::vector<MixRow>& messageMix() {
    static const std::vector<MixRow> rows = [] {
        const std::u16string fontList = fontListOf(
            fontOf(u"r-1", u"activated", u"Race Sans") + fontOf(u"r-2", u"downloading", u"Race Sans") +
            fontOf(u"r-3", u"conflict", u"Race Serif") + fontOf(u"r-4", u"downloadFailed", u"Race Mono"));
        const std::u16string fontListGone = fontListOf(fontOf(u"r-1", u"deactivated", u"Race Sans"));
        const std::u16string pushes[] = {
            pushOf(fontOf(u"r-2", u"activated", u"Race Sans")),
            pushOf(fontOf(u"r-5", u"downloading", u"Race Script") +
                   fontOf(u"r-3", u"activated", u"Race Serif")),
            pushOf(fontOf(u"r-4", u"deactivated", u"Race Mono")),
        };
        const std::set<std::u16string> success = {u"Success"};
        const std::set<std::u16string> noAnswer = {u""};
        const std::vector<std::u16string> noPayload = {u""};
        const std::vector<std::u16string> contexts = {
            userContextOf(std::u16string(kFontsEnabled) + kSyncByDefault +
                          u"<feature-entry id=\"hxw.fw.glyphdeckEnabled\" state=\"true\"/>"),
            userContextOf(std::u16string(kFontsEnabled) + kSyncByDefault),
            userContextOf(std::u16string(kFontsEnabled) +
                          u"<feature-entry id=\"hxw.fonts.preference.sync.default\" state=\"OFF\"/>"),
            userContextOf(u"<feature-entry id=\"hxw.fw.glyphdeckEnabled\" state=\"false\"/>"
                          u"<feature-entry id=\"hxw.fw.loading.HXWFonts\" state=\"DISABLED\"/>"),
            u"<feature-response>",
        };
        return std::vector<MixRow>{
            {u"qhxn.fonts.FontsInfoResponse",
             {fontList, fontListGone, u"<response><fontsInfo><font>", u""},
             success,
             2},
            {u"qhxn.fonts.FontsInfoPush",
             {pushes[0], pushes[1], pushes[2], u"<push><font>", u""},
             success,
             4},
            {u"qhxn.fonts.RetryFontSyncResponse",
             {u"<response><status>success</status></response>"},
             success},
            {u"RetryFontSyncResponse", noPayload, success},
            {u"Init",
             {u"<data><uiInstanceID>ui-1</uiInstanceID></data>",
              u"<data><uiInstanceID>ui-2</uiInstanceID><reloadData>true</reloadData></data>", u"<data/>",
              u"<data>"},
             {u"Success", u"<error/>"}},
            {u"OnUIQuit", {u"ui-1", u"ui-2", u""}, {u"0"}},
            {u"ShowView",
             {u"<data><isvisible>1</isvisible></data>", u"<data><isvisible>0</isvisible></data>", u"<data/>",
              u"<data>"},
             {u"Success", u"<error/>"}},
            {u"SignInComplete",
             {u"<SignInData><proxy-preferences><proxy-user>ann</proxy-user><proxy-password>s3cret</"
              u"proxy-password>"
              u"</proxy-preferences></SignInData>",
              u"<SignInData/>", u""},
             success},
            {u"SigningOut", noPayload, success},
            {u"tandrelLaunched", noPayload, success},
            {u"tandrelTerminated", noPayload, success},
            {u"UserContextData", contexts, {u"Success", u"Failure"}},
            {u"qhxn.app.UserContextData", contexts, {u"Success", u"Failure"}},
            {u"qhxn.fonts.UpdatePreferencesResponse",
             {preferencesAnswerOf(u"4172-0385-6690-1001", u"success"),
              preferencesAnswerOf(u"4172-0385-6690-1002", u"success"),
              preferencesAnswerOf(u"4172-0385-6690-1001", u"failure"),
              preferencesAnswerOf(u"4172-0385-6690-1002", u"failure"),
              preferencesAnswerOf(u"4172-0385-6690-1003", u"success"),
              preferencesAnswerOf(u"elsewhere-1", u"success"), u"<response>"},
             success,
             3},
            {u"InitSyncWorkflow", noPayload, noAnswer},
            {u"FinalizeSyncWorkflow",
             {workflowEventOf(u"<eventType>Install-Error</eventType><errorCode>1603</errorCode>"),
              workflowEventOf(u"<eventType>Update-Progress</eventType><progress>40</progress>"),
              u"<data><freezepanel>true</freezepanel><selfupdate>true</selfupdate>"
              u"<eventType>Update-Start</eventType></data>",
              workflowEventOf(u"<eventType>Waiting</eventType>"),
              workflowEventOf(u"<eventType>Bogus</eventType>"),
              u"<data><freezepanel>false</freezepanel></data>", u"<data>"},
             {u"Success", u"Undefined"}},
            {u"OnRetryUpdateButtonClick", noPayload, noAnswer},
            {u"OnOpenFolderButtonClick", noPayload, noAnswer},
            {u"OnLearnMoreLinkClick", noPayload, success},
            {u"qhxn.fonts.getKernwellFontsSyncStatusRequest",
             {u"<request><request-id>g-1</request-id></request>", u"<request/>", u"<request>"},
             {u"Success", u"Failure"}},
            {u"qhxn.fonts.setKernwellFontsSyncStatusRequest",
             {u"<request><request-id>s-1</request-id><sync>on</sync></request>",
              u"<request><request-id>s-2</request-id><sync>off</sync></request>",
              u"<request><request-id>s-3</request-id><sync>maybe</sync></request>", u"<request>"},
             {u"Success", u"Failure"}},
            {u"NoInternetScrimClick", noPayload, success},
            {u"proxyCredentialsUpdated",
             {u"<data><proxyUser>ann</proxyUser><proxyPassword>s3cret</proxyPassword></data>", u"<data/>",
              u""},
             success},
            {u"ShowProxyDialog", noPayload, noAnswer},
            {u"ErrorDialogCallBack",
             {u"<errorType>conflict</errorType>", u"<errorType>downloadFailed</errorType>",
              u"<errorType>getHelp</errorType>", u"<errorType>"},
             success},
            {u"HandleMessagesFromUI",
             {u"<xmldata><action>handleSyncOnButtonClick</action></xmldata>",
              u"<xmldata><action>handleBrowseKernwellButtonClick</action></xmldata>",
              u"<xmldata><action>handleFooterLinkClick</action></xmldata>",
              u"<xmldata><action>handleLearnMoreLinkClick</action><familyName>Race "
              u"Serif</familyName></xmldata>",
              u"<xmldata><action>handleRetryButtonClick</action><familyName>Race Mono</familyName></xmldata>",
              u"<xmldata><action>fontFamilyNameClick</action><familyName>race sans</familyName></xmldata>",
              u"<xmldata><action>handleFontsLearnMoreClickOnMaskScreen</action></xmldata>",
              u"<xmldata><action/></xmldata>", u"<xmldata>"},
             {u"Success", u"Failure"}},
            {u"GetPreferencesMetadata", noPayload, {u"", kPreferencesMetadata}},
            {u"ShowingPreferences", noPayload, success},
            {u"HandlePrefMessagesFromUI",
             {u"<data><UserAction>SyncOn</UserAction><Value>true</Value></data>",
              u"<data><UserAction>SyncOn</UserAction><Value>false</Value></data>",
              u"<data><UserAction>fontShowOsNotification</UserAction><Value>true</Value></data>",
              u"<data><UserAction>fontShowHomeFeed</UserAction><Value>false</Value></data>",
              u"<data><UserAction>SyncOn</UserAction></data>", u"<data>"},
             {u"Success", u"Failure"}},
            {u"ShuttingDown", noPayload, success, 1, true},
        };
    }();
    return rows;
}

// The names the panel serves, one UTF-8 name a line, as its own handler registration lists them; empty
// when the lister could not run.
std::set<std::string> servedNames() {
    std::set<std::string> names;
    FILE* listing = popen((std::string("'") + GLYPHDECK_SERVED_NAMES_PROGRAM + "'").c_str(), "r");
    if (listing == nullptr)
        return names;
    std::string name;
    for (int unit = std::fgetc(listing); unit != EOF; unit = std::fgetc(listing)) {
        if (unit != '\n') {
            name += static_cast<char>(unit);
        } else {
            names.insert(name);
            name.clear();
        }
    }
    if (pclose(listing) != 0)
        names.clear();
    return names;
}

// A served message left out of the mix would race with nothing; a row whose name is no longer served
// would go on passing wherever its answers include the empty one.
TEST(MessageRace, MixHoldsEveryServedMessageAndNoOther) {
    std::set<std::string> mixed;
    for (const MixRow& row : messageMix())
        mixed.insert(toUtf8(row.name));
    const std::set<std::string> served = servedNames();
    ASSERT_FALSE(served.empty()) << "no names from " << GLYPHDECK_SERVED_NAMES_PROGRAM;
    EXPECT_EQ(mixed, served);
}

// Answers no handler can give, counted, the first few described; shared by the routing threads.
class Faults {
  public:
    void add(const MixRow& row, const std::u16string& payload, const std::u16string& answer) {
        const std::lock_guard<std::mutex> guard(mutex_);
        if (++count_ <= kDescribed)
            described_ +=
                toUtf8(row.name) + " answered \"" + toUtf8(answer) + "\" to \"" + toUtf8(payload) + "\"\n";
    }
    std::size_t count() const {
        const std::lock_guard<std::mutex> guard(mutex_);
        return count_;
    }
    std::string described() const {
        const std::lock_guard<std::mutex> guard(mutex_);
        return described_;
    }

  private:
    static constexpr std::size_t kDescribed = 5;
    mutable std::mutex mutex_;
    std::size_t count_ = 0;
    std::string described_;
};

// What the routing threads go by and tell: when to stop, whether initialize has returned, and how
// much they routed.
struct Course {
    std::atomic<bool> over{false};
    std::atomic<bool> initialized{false};
    std::atomic<std::size_t> routed{0};
    std::atomic<int> shutdownsRouted{0};
};

// A message routed before initialize returned may find the tables still empty: the unknown name's
// empty answer.
void routeRow(FakeHost& host, const MixRow& row, std::mt19937& random, Course& course, Faults& faults) {
    const std::u16string& payload =
        row.payloads[std::uniform_int_distribution<std::size_t>(0, row.payloads.size() - 1)(random)];
    const bool mayBeUnserved = !course.initialized.load();
    const Answer answer = host.route(row.name, payload);
    const bool unserved = mayBeUnserved && !answer.isNull && answer.text.empty();
    if (!unserved && (answer.isNull || row.answers.count(answer.text) == 0))
        faults.add(row, payload, answer.text);
    ++course.routed;
}

// Random rows until the course is over; with a shutdown set, "ShuttingDown" once after a few of them.
void routeMix(FakeHost& host, const std::vector<const MixRow*>& rows, std::mt19937& random, Course& course,
              const MixRow* shutdown, Faults& faults) {
    std::size_t beforeShutdown = std::uniform_int_distribution<std::size_t>(0, 20)(random);
    std::uniform_int_distribution<std::size_t> pick(0, rows.size() - 1);
    while (!course.over.load()) {
        if (shutdown != nullptr && beforeShutdown-- == 0) {
            routeRow(host, *shutdown, random, course, faults);
            ++course.shutdownsRouted;
        }
        routeRow(host, *rows[pick(random)], random, course, faults);
    }
}

// Every thread routes its mix until the course is over; shutdown as for routeMix.
void race(FakeHost& host, const std::vector<const MixRow*>& rows, unsigned seed, const MixRow* shutdown,
          Course& course, Faults& faults) {
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            std::mt19937 random(seed + static_cast<unsigned>(t));
            routeMix(host, rows, random, course, shutdown, faults);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
}

bool eventually(const std::function<bool()>& holds) {
    const Clock::time_point deadline = Clock::now() + 20s;
    while (!holds()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// The panel's questions to the host, answered one way or the other as the race goes on.
void changeHostAnswers(FakeHost& host, int turn) {
    const SentFilter ownHidden{
        .receiverId = u"Z4Container_BL", .messageName = u"IsPanelHidden", .payloadContains = u"Glyphdeck_BL"};
    const SentFilter syncChoice{.receiverId = u"Z4Prefs_CoreExt",
                                .messageName = u"GetValue",
                                .payloadContains = u"<key>fontSync</key>"};
    host.addRule({ownHidden, turn % 4 == 3 ? u"true" : u"false"});
    const std::optional<std::u16string> choices[] = {u"ON", std::nullopt, u"OFF"};
    host.addRule({syncChoice, choices[turn % 3]});
}

TEST(MessageRace, EveryServedMessageFromSixteenThreadsAgainstWorkerPasses) {
    SCOPED_TRACE("seed " + std::to_string(kSeed));
    const WorkerPeriods periods("1", "2");
    FakeHost host(GLYPHDECK_LIBRARY_PATH);
    host.addRule(
        {SentFilter{.receiverId = u"LocManager_CoreExt", .messageName = u"GetLocaleForApplet"}, u"en_US"});
    host.addRule({SentFilter{.receiverId = u"Z4Container_BL", .messageName = u"IsPanelHidden"}, u"false"});

    std::vector<const MixRow*> liveRows;
    std::vector<const MixRow*> allRows;
    const MixRow* shutdown = nullptr;
    for (const MixRow& row : messageMix()) {
        if (row.endsTheWorker)
            shutdown = &row;
        for (int drawn = 0; drawn < row.weight; ++drawn) {
            allRows.push_back(&row);
            if (!row.endsTheWorker)
                liveRows.push_back(&row);
        }
    }
    ASSERT_NE(shutdown, nullptr);

    Faults faults;
    Course course;
    std::thread racing([&] { race(host, liveRows, kSeed, nullptr, course, faults); });
    // Initialize amid messages already routed, which find the handler tables before or after it.
    EXPECT_TRUE(eventually([&] { return course.routed.load() >= kRoutedAround; }));
    EXPECT_EQ(host.initialize(kArguments), 0);
    course.initialized = true;
    const Clock::time_point raceEnd = Clock::now() + kRaceTime;
    // The records are dropped as the race goes, to keep its memory small; only the end is read.
    for (int turn = 0; Clock::now() < raceEnd; ++turn) {
        changeHostAnswers(host, turn);
        host.clearRecords();
        std::this_thread::sleep_for(kAnswerChangePeriod);
    }
    course.over = true;
    racing.join();
    EXPECT_EQ(faults.count(), 0u) << faults.described();

    // A first synchronisation from a signed-out panel, on one thread: the worker's next pass must
    // send every family of the list.
    host.addRule({SentFilter{.receiverId = u"Z4Container_BL", .messageName = u"IsPanelHidden"}, u"false"});
    host.addRule({SentFilter{.receiverId = u"Z4Prefs_CoreExt", .messageName = u"GetValue"}, std::nullopt});
    host.clearRecords();
    const std::pair<const char16_t*, std::u16string> firstSync[] = {
        {u"SigningOut", u""},
        {u"tandrelTerminated", u""},
        {u"Init", u"<data><uiInstanceID>ui-end</uiInstanceID></data>"},
        {u"UserContextData", userContextOf(std::u16string(kFontsEnabled) + kSyncByDefault)},
        {u"SignInComplete", u"<SignInData/>"},
        {u"tandrelLaunched", u""},
        {u"qhxn.fonts.UpdatePreferencesResponse", preferencesAnswerOf(u"4172-0385-6690-1001", u"success")},
        {u"ShowView", u"<data><isvisible>1</isvisible></data>"},
    };
    for (const auto& [name, payload] : firstSync)
        ASSERT_EQ(host.route(name, payload).text, u"Success") << toUtf8(name);
    const std::u16string families[] = {u"Alder Sans", u"Birch Serif", u"Cedar Mono", u"Dogwood Script"};
    ASSERT_EQ(
        host.route(u"qhxn.fonts.FontsInfoResponse", fontListOf(fontOf(u"f-101", u"activated", families[0]) +
                                                               fontOf(u"f-201", u"downloading", families[1]) +
                                                               fontOf(u"f-301", u"conflict", families[2]) +
                                                               fontOf(u"f-401", u"activated", families[3])))
            .text,
        u"Success");
    const auto everyFamily = [&families](const SentMessage& message) {
        if (message.messageName != u"UPDATE_SYNCED_SCREEN")
            return false;
        for (const std::u16string& family : families) {
            if (message.payload.find(u"<fontFamilyName>" + family + u"</fontFamilyName>") ==
                std::u16string::npos)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(host.waitForSent(everyFamily, 20s)) << "no synced screen with every family of the list";

    // The end: "ShuttingDown" from every thread, amid the other messages and the worker's last passes,
    // then finalize while the threads go on routing, and more messages after it.
    Course ending;
    ending.initialized = true;
    std::thread finishing([&] { race(host, allRows, kSeed + kThreads, shutdown, ending, faults); });
    EXPECT_TRUE(eventually([&] { return ending.shutdownsRouted.load() == kThreads; }));
    EXPECT_EQ(host.finalize(u"race over"), 0);
    const std::size_t routedAtFinalize = ending.routed.load();
    EXPECT_TRUE(eventually([&] { return ending.routed.load() >= routedAtFinalize + kRoutedAround; }));
    ending.over = true;
    finishing.join();
    EXPECT_EQ(faults.count(), 0u) << faults.described();
}

}  // namespace
}  // namespace glyphdeck::host
