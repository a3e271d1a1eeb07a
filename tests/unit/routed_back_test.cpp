// A host whose log or send function routes a message back into the panel on the calling thread,
// before the call returns: a sign-out, which empties the fonts store, or a font list, which reorders
// a family's fonts and adds a family. The worker's pass and a host thread's font intake must read
// nothing that such a message changes after the call (the sanitizer build faults on a freed family
// or font), and the message is served as any other.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "glyphdeck-host/wire_message.h"
#include "manager_test_access.h"
#include "panel/serifon_message_manager.h"
#include "recording_host.h"
#include "runtime/module_ids.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

using namespace std::chrono_literals;

std::u16string fontOf(const std::u16string& id, const std::u16string& family, const std::u16string& owner) {
    return u"<font><id>" + id + u"</id><status>activated</status><properties><familyName>" + family +
           u"</familyName><owner>" + owner + u"</owner></properties></font>";
}

std::u16string fontListOf(const std::u16string& fonts) {
    return u"<response><fontsInfo>" + fonts + u"</fontsInfo></response>";
}

// The second font's owner differs from the first: the mismatch line is written with a font still to
// be read after it.
const std::u16string kFirstList =
    fontListOf(fontOf(u"a-1", u"Alder Sans", u"A") + fontOf(u"a-2", u"Alder Sans", u"B") +
               fontOf(u"a-3", u"Alder Sans", u"A") + fontOf(u"b-1", u"Birch Serif", u"A"));
// Sent again, a-1 moves behind the others: the family gets a new vector of fonts.
const std::u16string kSecondList =
    fontListOf(fontOf(u"a-1", u"Alder Sans", u"A") + fontOf(u"c-1", u"Cedar Mono", u"A"));

constexpr const char16_t* kUpdatingFont = u"Updating Font : %s , Font prevStatus = %d, currStatus = %d";
constexpr const char16_t* kOwnerMismatch =
    u"Inside: Update Font View, fonts owner in font family: %s are mismatch";
constexpr const char16_t* kFontUpdated = u"Updated Font %s from family %s with status %s";

struct RouteBack {
    // The log format, or the name of the sent message, whose call routes the message back.
    std::u16string trigger;
    std::u16string name;
    std::u16string payload;
};

// The host's log and send functions. They carry no context, so the host is one at a time, on the
// test's thread. Once armed, the first call that carries the trigger routes the message back.
class RoutingBackHost {
  public:
    explicit RoutingBackHost(SerifonMessageManager& panel) : previousLog_(hostLog()) {
        panel_ = &panel;
        armed_.reset();
        sent_.clear();
        answers_.clear();
        setHostLog(log);
    }
    ~RoutingBackHost() {
        setHostLog(previousLog_);
        panel_ = nullptr;
    }
    RoutingBackHost(const RoutingBackHost&) = delete;
    RoutingBackHost& operator=(const RoutingBackHost&) = delete;

    static HostInterface hostInterface() { return {nullptr, send, log, nullptr, nullptr}; }

    void arm(RouteBack route) { armed_ = std::move(route); }
    bool stillArmed() const { return armed_.has_value(); }
    // What was sent, "; "-separated: the name with the screen or families it carries.
    std::u16string sent() const { return join(sent_); }
    // The answers of the messages routed back.
    std::u16string answers() const { return join(answers_); }

  private:
    static std::u16string join(const std::vector<std::u16string>& items) {
        std::u16string text;
        for (const std::u16string& item : items)
            text += (text.empty() ? u"" : u"; ") + item;
        return text;
    }

    static void routeBackOn(std::u16string_view trigger) {
        if (!armed_ || armed_->trigger != trigger)
            return;
        const RouteBack route = *armed_;
        armed_.reset();
        AppletMessage message;
        message.messageName = route.name;
        message.payload = route.payload;
        AnswerResult answer;
        panel_->processMessage(route.name, route.payload, answer, message);
        answers_.push_back(route.name + u" " + (answer.status != nullptr ? answer.status : u"-"));
    }

    static void log(int, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                    const char16_t* format, ...) {
        routeBackOn(format);
    }

    static const char16_t* send(const HostMessage* record, AnswerFreeFn*) {
        const host::SentMessage message = host::readSentMessage(record);
        XmlDocument payload;
        payload.loadXml(message.payload);
        std::u16string detail;
        int count = 0;
        for (const XmlNode node : payload.selectNodes(u"//screen | //fontFamilyName", &count))
            detail += (detail.empty() ? u" " : u",") + nodeOwnText(node);
        sent_.push_back(message.messageName + detail);
        routeBackOn(message.messageName);
        return nullptr;
    }

    static inline SerifonMessageManager* panel_ = nullptr;
    static inline std::optional<RouteBack> armed_;
    static inline std::vector<std::u16string> sent_;
    static inline std::vector<std::u16string> answers_;
    HostLogFn previousLog_;
};

// Where the message is routed back from.
enum class During { workerPass, hostIntake };

struct RoutedBackCase {
    const char* what;
    During during;
    RouteBack route;
    // What the pass or intake and the routed message sent, in order; the routed message's answer;
    // the store after.
    std::u16string sent;
    std::u16string answers;
    std::u16string storeAfter;
};

class RoutedBackTest : public ::testing::TestWithParam<RoutedBackCase> {
  protected:
    void SetUp() override {
        const HostInterface functions = RoutingBackHost::hostInterface();
        manager.wire(testing::kArgs, &functions);
        manager.registerHandlers();
        // A signed-in user with sync on and a started UI module.
        platform::ScopedLock guard(manager.messengerLock);
        internals(manager).view.uiInstanceIds = {u"ui-1"};
        internals(manager).view.uiInitialized = true;
        internals(manager).session.syncOff = false;
    }

    // The family names in the store with their font counts.
    std::u16string store() {
        platform::ScopedLock guard(manager.messengerLock);
        std::u16string text;
        for (const auto& [name, family] : internals(manager).fontFamilies) {
            const std::string count = std::to_string(family.fonts.size());
            text += (text.empty() ? u"" : u", ") + name + u" " + std::u16string(count.begin(), count.end());
        }
        return text;
    }

    testing::HandlerMapsGuard handlers;
    // No worker thread: the pass runs on the test's thread, as the worker runs it after a sleep.
    SerifonMessageManager manager{WorkerTiming{1h, 1h}};
    RoutingBackHost host{manager};
};

TEST_P(RoutedBackTest, IsServedAndChangesNothingTheLibraryStillReads) {
    const RoutedBackCase& c = GetParam();
    if (c.during == During::workerPass) {
        manager.FontsInfoResponse(kFirstList);
        host.arm(c.route);
        ASSERT_TRUE(internals(manager).globalMessageHandler->runPendingPass());
    } else {
        host.arm(c.route);
        EXPECT_EQ(std::u16string(manager.FontsInfoResponse(kFirstList).status), u"Success");
    }
    EXPECT_FALSE(host.stillArmed()) << "the trigger never came";
    EXPECT_EQ(host.sent(), c.sent);
    EXPECT_EQ(host.answers(), c.answers);
    EXPECT_EQ(store(), c.storeAfter);
}

constexpr const char16_t* kSignOut = u"SigningOut";
constexpr const char16_t* kFontList = u"qhxn.fonts.FontsInfoResponse";
// The sign-out resets the view: no synced screen goes to a UI module that has not started since.
constexpr const char16_t* kPassThenSignOut = u"SWITCH_SCREEN SyncedScreen; SIGNOUT; ChangeNotificationIcon";
// The list's families are marked for the next pass; this one sends what its walk wrote.
constexpr const char16_t* kPassBesideFontList =
    u"SWITCH_SCREEN SyncedScreen; ChangeNotificationIcon; UPDATE_SYNCED_SCREEN Alder Sans,Birch Serif";
constexpr const char16_t* kSignOutServed = u"SigningOut Success";
constexpr const char16_t* kFontListServed = u"qhxn.fonts.FontsInfoResponse Success";
constexpr const char16_t* kBothLists = u"Alder Sans 3, Birch Serif 1, Cedar Mono 1";

const RoutedBackCase kCases[] = {
    {"SignOutWhileAFamilyIsLogged",
     During::workerPass,
     {kUpdatingFont, kSignOut, u""},
     kPassThenSignOut,
     kSignOutServed,
     u""},
    {"FontListWhileAFamilyIsLogged",
     During::workerPass,
     {kUpdatingFont, kFontList, kSecondList},
     kPassBesideFontList,
     kFontListServed,
     kBothLists},
    {"SignOutWhileTheOwnersAreLogged",
     During::workerPass,
     {kOwnerMismatch, kSignOut, u""},
     kPassThenSignOut,
     kSignOutServed,
     u""},
    {"FontListWhileTheOwnersAreLogged",
     During::workerPass,
     {kOwnerMismatch, kFontList, kSecondList},
     kPassBesideFontList,
     kFontListServed,
     kBothLists},
    // The sign-out leaves the Waiting state, in which no families are sent.
    {"SignOutFromTheScreenSwitch",
     During::workerPass,
     {u"SWITCH_SCREEN", kSignOut, u""},
     u"SWITCH_SCREEN SyncedScreen; SIGNOUT",
     kSignOutServed,
     u""},
    // Routed before the walk: the list's families are in it.
    {"FontListFromTheScreenSwitch",
     During::workerPass,
     {u"SWITCH_SCREEN", kFontList, kSecondList},
     u"SWITCH_SCREEN SyncedScreen; ChangeNotificationIcon; UPDATE_SYNCED_SCREEN Alder Sans,Birch Serif,Cedar "
     u"Mono",
     kFontListServed,
     kBothLists},
    {"SignOutFromTheSyncedScreen",
     During::workerPass,
     {u"UPDATE_SYNCED_SCREEN", kSignOut, u""},
     u"SWITCH_SCREEN SyncedScreen; ChangeNotificationIcon; UPDATE_SYNCED_SCREEN Alder Sans,Birch Serif; "
     u"SIGNOUT",
     kSignOutServed,
     u""},
    {"FontListFromTheSyncedScreen",
     During::workerPass,
     {u"UPDATE_SYNCED_SCREEN", kFontList, kSecondList},
     kPassBesideFontList,
     kFontListServed,
     kBothLists},
    {"SignOutWhileTheIntakeLogs",
     During::hostIntake,
     {kFontUpdated, kSignOut, u""},
     u"SIGNOUT",
     kSignOutServed,
     u""},
    {"FontListWhileTheIntakeLogs",
     During::hostIntake,
     {kFontUpdated, kFontList, kSecondList},
     u"",
     kFontListServed,
     kBothLists},
};

INSTANTIATE_TEST_SUITE_P(HostCalls, RoutedBackTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RoutedBackCase>& info) {
                             return info.param.what;
                         });

}  // namespace
}  // namespace glyphdeck
