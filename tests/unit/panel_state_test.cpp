#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "manager_test_access.h"
#include "panel/font_model.h"
#include "panel/serifon_message_manager.h"
#include "panel_state_names.h"
#include "recording_host.h"
#include "runtime/module_ids.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

using namespace std::chrono_literals;
using testing::AccountDefault;
using testing::kArgs;
using testing::kDeclaration;
using testing::LogCapture;
using testing::RecordingHost;
using testing::SentRecord;
using testing::stateName;
using testing::storedDefault;

class PanelStateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const HostInterface functions = host.hostInterface();
        manager.AppletMessageManager::initialize(kArgs, &functions);
    }

    // One family per status, named F0, F1, ...
    void storeFamilies(const std::vector<FamilyStatus>& statuses) {
        for (size_t i = 0; i < statuses.size(); ++i) {
            FontFamily family;
            family.familyName = u"F" + std::u16string(1, static_cast<char16_t>(u'0' + i));
            family.currStatus = statuses[i];
            storeFontFamily(internals(manager).fontFamilies, &family);
        }
    }

    // The screens switched to since the last call, space-separated.
    std::u16string switchedScreens() {
        std::u16string screens;
        for (; seen < host.sent().size(); ++seen) {
            const SentRecord record = host.sent()[seen];
            if (record.messageName != u"SWITCH_SCREEN")
                continue;
            XmlDocument payload;
            payload.loadXml(record.payload);
            std::u16string screen;
            payload.getNodeText(u"/data/screen", screen);
            screens += (screens.empty() ? u"" : u" ") + screen;
        }
        return screens;
    }

    RecordingHost host;
    LogCapture log;
    SerifonMessageManager manager{WorkerTiming{5ms, 20ms}};
    size_t seen = 0;
};

struct StateRuleCase {
    const char* rule;
    AccountDefault accountDefault = AccountDefault::pending;
    bool waitingForFontsInfo = false;
    bool syncOff = false;
    std::vector<FamilyStatus> familyStatuses = {};
    GlyphdeckState expected;
};

// The rules in the order they are tried; each row holds the rules before it false where it can.
const StateRuleCase kStateRules[] = {
    {.rule = "default off beats waiting and sync off",
     .accountDefault = AccountDefault::off,
     .waitingForFontsInfo = true,
     .syncOff = true,
     .familyStatuses = {FamilyStatus::Activated},
     .expected = GlyphdeckState::DefaultSyncOff},
    {.rule = "waiting beats sync off",
     .waitingForFontsInfo = true,
     .syncOff = true,
     .familyStatuses = {FamilyStatus::Activated},
     .expected = GlyphdeckState::Waiting},
    {.rule = "default on is no default off",
     .accountDefault = AccountDefault::on,
     .waitingForFontsInfo = true,
     .familyStatuses = {FamilyStatus::Activated},
     .expected = GlyphdeckState::Waiting},
    {.rule = "sync off",
     .syncOff = true,
     .familyStatuses = {FamilyStatus::Activated},
     .expected = GlyphdeckState::SyncOff},
    {.rule = "empty store", .expected = GlyphdeckState::Welcome},
    {.rule = "only deactivated families",
     .familyStatuses = {FamilyStatus::Deactivated, FamilyStatus::Deactivated},
     .expected = GlyphdeckState::Welcome},
    {.rule = "one family not deactivated",
     .familyStatuses = {FamilyStatus::Deactivated, FamilyStatus::Failed},
     .expected = GlyphdeckState::Synced},
    {.rule = "not yet evaluated counts as synced",
     .accountDefault = AccountDefault::on,
     .familyStatuses = {FamilyStatus::NotEvaluated},
     .expected = GlyphdeckState::Synced},
};

TEST_F(PanelStateTest, StateRulesInOrder) {
    internals(manager).view.uiInstanceIds = {u"ui-1"};
    for (const StateRuleCase& c : kStateRules) {
        internals(manager).fontFamilies.clear();
        storeFamilies(c.familyStatuses);
        internals(manager).session.defaultSyncPreference = storedDefault(c.accountDefault);
        internals(manager).view.waitingForFontsInfo = c.waitingForFontsInfo;
        internals(manager).session.syncOff = c.syncOff;
        internals(manager).view.currentState = GlyphdeckState::Waiting;
        internals(manager).view.previousState = GlyphdeckState::Waiting;
        log.clear();

        EXPECT_TRUE(manager.getGlyphdeckState()) << c.rule;
        EXPECT_EQ(stateName(internals(manager).view.currentState) + u"/" +
                      stateName(internals(manager).view.previousState),
                  stateName(c.expected) + u"/Waiting")
            << c.rule;
        ASSERT_EQ(log.logged().size(), 3u) << c.rule;
        EXPECT_EQ(log.logged()[2].render(),
                  u"30 SerifonBL/GLYPHDECK// Glyphdeck State set to " + intToWString(int32_t(c.expected)))
            << c.rule;
    }
    EXPECT_TRUE(host.sent().empty());
}

TEST_F(PanelStateTest, WithoutAViewTheStateIsLeftAlone) {
    internals(manager).view.currentState = GlyphdeckState::SyncOff;
    internals(manager).view.waitingForFontsInfo = false;
    internals(manager).session.syncOff = false;
    EXPECT_FALSE(manager.getGlyphdeckState());
    EXPECT_EQ(stateName(internals(manager).view.currentState), u"SyncOff");
    ASSERT_EQ(log.logged().size(), 2u);
    EXPECT_EQ(log.logged()[0].render(), u"30 SerifonBL/GLYPHDECK// Inside getGlyphdeckState");
    EXPECT_EQ(log.logged()[1].render(),
              u"30 SerifonBL/GLYPHDECK// Default Glyphdeck State was found to be 3");
}

TEST_F(PanelStateTest, UpdateUIStateSendsTheScreenOfTheState) {
    internals(manager).view.uiInitialized = true;
    for (const GlyphdeckState state :
         {GlyphdeckState::Waiting, GlyphdeckState::Welcome, GlyphdeckState::Synced, GlyphdeckState::SyncOff,
          GlyphdeckState::DefaultSyncOff, GlyphdeckState(7)}) {
        internals(manager).view.currentState = state;
        manager.updateUIState();
    }
    EXPECT_EQ(switchedScreens(), u"WaitingScreen WelcomeScreen SyncedScreen SyncOffScreen StartSyncScreen");
    std::u16string lines;
    for (const auto& line : log.logged())
        lines += line.text + u"\n";
    EXPECT_EQ(lines,
              u"UI is Updating to Waiting State\nSending SWITCHSCREEN message to UI\n"
              u"UI is Updating to Welcome State\nSending SWITCHSCREEN message to UI\n"
              u"UI is Updating to Synced State\nSending SWITCHSCREEN message to UI\n"
              u"UI is Updating to Sync Off State\nSending SWITCHSCREEN message to UI\n"
              u"UI is Updating to Default Sync Off State\nSending SWITCHSCREEN message to UI\n");
    EXPECT_EQ(stateName(internals(manager).view.previousState), u"Waiting");

    const SentRecord last = host.sent().back();
    EXPECT_EQ(last.route(), u"v4 Applet Glyphdeck_UI/1.0/ <- Glyphdeck_BL/2.5/inst-7 SWITCH_SCREEN f0100000");
    EXPECT_EQ(last.payload, kDeclaration + std::u16string(u"<data><screen>StartSyncScreen</screen></data>"));
}

TEST_F(PanelStateTest, DisabledPanelShowsTheDisabledScreenWhateverTheState) {
    internals(manager).view.uiInitialized = true;
    internals(manager).session.glyphdeckEnabled = false;
    for (const GlyphdeckState state :
         {GlyphdeckState::Waiting, GlyphdeckState::Welcome, GlyphdeckState::Synced, GlyphdeckState::SyncOff,
          GlyphdeckState::DefaultSyncOff, GlyphdeckState(7)}) {
        internals(manager).view.currentState = state;
        manager.updateUIState();
    }
    EXPECT_EQ(switchedScreens(),
              u"DisabledScreen DisabledScreen DisabledScreen DisabledScreen DisabledScreen DisabledScreen");
    EXPECT_EQ(log.logged()[0].text,
              u"Glyphdeck is disabled for this user. So disabled screen is being shown up");
}

TEST_F(PanelStateTest, NothingIsSwitchedBeforeTheUIModuleIsInitialized) {
    internals(manager).session.glyphdeckEnabled = false;
    internals(manager).view.currentState = GlyphdeckState::Synced;
    manager.updateUIState();
    EXPECT_TRUE(host.sent().empty());
    EXPECT_TRUE(log.logged().empty());
}

struct HiddenCase {
    std::optional<std::u16string> ownAnswer = std::nullopt;  // the container answers null
    std::optional<std::u16string> siblingAnswer = std::nullopt;
    bool fontsLoadingEnabled = true;
    bool hidden;
};

TEST_F(PanelStateTest, PanelIsHiddenWhenEitherAnswerIsTrueOrFontLoadingIsOff) {
    const HiddenCase cases[] = {
        {.ownAnswer = u"true", .siblingAnswer = u"false", .hidden = true},
        {.ownAnswer = u"false", .siblingAnswer = u"true", .hidden = true},
        {.ownAnswer = u"false", .siblingAnswer = u"false", .hidden = false},
        {.ownAnswer = u"TRUE", .siblingAnswer = u" true", .hidden = false},
        {.hidden = false},
        {.ownAnswer = u"false", .siblingAnswer = u"false", .fontsLoadingEnabled = false, .hidden = true},
    };
    for (const HiddenCase& c : cases) {
        RecordingHost caseHost;
        caseHost.answer(ids::kContainer, u"IsPanelHidden", c.ownAnswer);
        caseHost.answerWhenPayloadHas(ids::kContainer, u"IsPanelHidden", u"Crateleaf_BL", c.siblingAnswer);
        internals(manager).session.fontsLoadingEnabled = c.fontsLoadingEnabled;

        EXPECT_EQ(manager.isPanelUIHidden(), c.hidden);
        ASSERT_EQ(caseHost.sent().size(), 2u);
        EXPECT_EQ(caseHost.sent()[0].route(),
                  u"v4 Applet Z4Container_BL/2.5/ <- Glyphdeck_BL/2.5/inst-7 IsPanelHidden f0100000");
        EXPECT_EQ(caseHost.sent()[0].payload + u"," + caseHost.sent()[1].payload,
                  u"Glyphdeck_BL,Crateleaf_BL");
    }
}

}  // namespace
}  // namespace glyphdeck
