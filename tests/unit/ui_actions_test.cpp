#include <gtest/gtest.h>

#include <string>

#include "manager_test_access.h"
#include "web_links_fixture.h"

namespace glyphdeck {
namespace {

using testing::printable;

class UiActions : public testing::WebLinksFixture {
  protected:
    void SetUp() override {
        WebLinksFixture::SetUp();
        registerView();
        internals(manager).view.currentState = internals(manager).view.previousState = GlyphdeckState::Synced;
        FontFamily alder;
        alder.familyName = u"Alder Sans";
        alder.familyURL = u"https://fonts.example/alder";
        alder.failedFonts = {{u"f-1", u"conflict"}, {u"f-2", u"downloadFailed"}};
        storeFamily(alder);
        FontFamily birch;
        birch.familyName = u"Birch";
        storeFamily(birch);
        traffic();
    }

    // What one click sent, after its answer.
    std::u16string click(const std::u16string& payload) {
        const std::u16string status = statusOf(manager.HandleMessagesFromUI(payload));
        return status + u": " + traffic();
    }

    static std::u16string action(const std::u16string& name, const std::u16string& familyName = u"") {
        return u"<xmldata><action>" + name + u"</action>" +
               (familyName.empty() ? u"" : u"<familyName>" + familyName + u"</familyName>") + u"</xmldata>";
    }
};

TEST_F(UiActions, EachActionReachesItsOperation) {
    struct Case {
        std::u16string payload;
        std::u16string expected;
    };
    const Case cases[] = {
        {action(u"handleFooterLinkClick"), u"Success: " + opened(u"d/e835121358?locale=")},
        {action(u"handleBrowseKernwellButtonClick"),
         u"Success: " + opened(u"d/dd01e5bd12?locale=", u"QHXN_FONTS_BROWSE_ON_QK")},
        {action(u"handleSyncOnButtonClick"),
         u"Success: SWITCH_SCREEN(WaitingScreen); tndl.fonts.UpdatePreferencesRequest(ON syncOnId)"},
        {action(u"handleAddFontsFromKernwellButtonClick"),
         u"Success: " + opened(u"d/dd01e5bd12?locale=", u"QHXN_FONTS_GET_MORE")},
        {action(u"handleManageFontsButtonClick"),
         u"Success: " + opened(u"d/c584715345?locale=", u"QHXN_FONTS_MANAGE")},
        {action(u"handleLearnMoreLinkClick", u"Alder Sans"), u"Success: ShowAlertWithList"},
        // The dialog looks the family up itself: an unknown one gets an empty dialog.
        {action(u"handleLearnMoreLinkClick", u"Nowhere"), u"Success: ShowAlertWithList"},
        {action(u"handleLearnMoreLinkClick"), u"Success: "},
        {action(u"handleRetryButtonClick", u"alder SANS"),
         u"Success: tndl.fonts.RetryFontSyncRequest({SESSION} f-1); "
         u"qhxn.analytics.umr.sendEvent(QHXN_FONTS_RETRY); "
         u"qhxn.analytics.ingest.sendEvent; tndl.fonts.RetryFontSyncRequest({SESSION} f-2); "
         u"qhxn.analytics.umr.sendEvent(QHXN_FONTS_RETRY); qhxn.analytics.ingest.sendEvent"},
        {action(u"handleRetryButtonClick", u"Birch"), u"Success: "},
        {action(u"handleRetryButtonClick", u"Nowhere"), u"Success: "},
        {action(u"handleRetryButtonClick"), u"Success: "},
        {action(u"fontFamilyNameClick", u"ALDER sans"),
         u"Success: " + opened(u"i?url=https://fonts.example/alder&locale=")},
        {action(u"fontFamilyNameClick", u"Birch"), u"Success: "},
        {action(u"fontFamilyNameClick"), u"Success: "},
        {action(u"handleFontsLearnMoreClickOnMaskScreen"), u"Success: " + opened(u"d/cc33252ec5?locale=")},
        // Names compare exactly; an unknown one is ignored.
        {action(u"HandleSyncOnButtonClick"), u"Success: "},
        {action(u"handleFooterLinkClick "), u"Success: "},
        {action(u"noSuchAction"), u"Success: "},
        // The action is found anywhere in the document.
        {u"<outer><xmldata><action>handleFooterLinkClick</action></xmldata></outer>",
         u"Success: " + opened(u"d/e835121358?locale=")},
    };
    for (const Case& c : cases) {
        internals(manager).view.currentState = internals(manager).view.previousState = GlyphdeckState::Synced;
        internals(manager).updatesAllowed = true;
        EXPECT_EQ(click(c.payload), c.expected) << printable(c.payload);
    }
}

TEST_F(UiActions, TheMaskedScreensPageIsNotRememberedForARetry) {
    answerJumpLinks(u"7");
    manager.openManageFontsUrl();
    traffic();
    click(action(u"handleFontsLearnMoreClickOnMaskScreen"));
    EXPECT_EQ(rememberedLink(), u"2 [] []");
    // Its success forgets the remembered link all the same.
    answerJumpLinks(u"0");
    click(action(u"handleFontsLearnMoreClickOnMaskScreen"));
    EXPECT_EQ(rememberedLink(), u"8 [] []");
}

TEST_F(UiActions, BrowseOnTheStartSyncScreenTurnsSyncOn) {
    internals(manager).view.currentState = internals(manager).view.previousState =
        GlyphdeckState::DefaultSyncOff;
    const auto before = host.sent().size();
    EXPECT_EQ(click(action(u"handleBrowseKernwellButtonClick")),
              u"Success: SWITCH_SCREEN(WaitingScreen); tndl.fonts.UpdatePreferencesRequest(ON syncOnId); "
              u"qhxn.analytics.umr.sendEvent(QHXN_SYNC_ACTION_AND_STATE); qhxn.analytics.ingest.sendEvent");
    EXPECT_EQ(logLines({u"Start Syncing", u"SyncOn"}), u"Start Syncing Clicked; SyncOn Called");

    // Posted as built: the parameters in their given order, no flag of the sorted form.
    const auto sent = host.sent();
    for (size_t i = sent.size() - 2; i < sent.size(); ++i) {
        const std::u16string& payload = sent[i].payload;
        const size_t action = payload.find(u"QHXN_Sync_Action");
        const size_t from = payload.find(u"QHXN_Action_Triggered_From");
        const size_t target = payload.find(u"QHXN_Action_Target");
        EXPECT_TRUE(action < from && from < target && target != std::u16string::npos) << printable(payload);
        EXPECT_NE(payload.find(u"NULL_SUB_CODE"), std::u16string::npos) << printable(payload);
        EXPECT_TRUE(sent[i].route().ends_with(u"f0100000")) << printable(sent[i].route());
    }
    EXPECT_GT(sent.size(), before);
}

TEST_F(UiActions, APayloadWithoutAnActionFails) {
    const std::u16string payloads[] = {
        u"",
        u"not xml",
        u"<xmldata><action>handleFooterLinkClick</action>",
        u"<xmldata/>",
        u"<xmldata><action></action></xmldata>",
        u"<action>handleFooterLinkClick</action>",
    };
    for (const std::u16string& payload : payloads)
        EXPECT_EQ(click(payload), u"Failure: ") << printable(payload);
}

// The payload is the line's argument, never its format: a "%s" in it reaches the log as it is.
TEST_F(UiActions, EveryMessageIsLoggedWithItsPayload) {
    const std::u16string payload = action(u"%s%d%n");
    click(payload);
    click(u"<broken");
    const auto lines = log.logged();
    std::u16string logged;
    for (const testing::LoggedLine& line : lines) {
        if (line.tag == u"Glyphdeck_BL")
            logged += line.render() + u"\n";
    }
    EXPECT_EQ(logged, u"20 SerifonBL/Glyphdeck_BL// HandleMessagesFromUI...." + payload +
                          u"\n20 SerifonBL/Glyphdeck_BL// HandleMessagesFromUI....<broken\n");
}

}  // namespace
}  // namespace glyphdeck
