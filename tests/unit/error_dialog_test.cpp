/*
 * Checks the dialog that lists a family's failed fonts and the callback that opens a help page
 * from it. handleErrorDialog looks the family up in the store and sends a message whose items
 * carry an escaped errorType as their context. ErrorDialogCallBack takes such a context, picks a
 * page, remembers the link and then sends the jump request. The expected payloads are built from
 * literals that repeat the texts published in SetUp, so the two must change together.
 */
#include <gtest/gtest.h>

#include <string>

#include "glyphdeck_settings.h"
#include "manager_test_access.h"
#include "web_links_fixture.h"

namespace glyphdeck {
namespace {

using testing::printable;

class ErrorDialog : public testing::WebLinksFixture {
  protected:
    void SetUp() override {
        WebLinksFixture::SetUp();
        // These texts must be published before a dialog is built, because they end up in its
        // payload: erDlgDoneText becomes okText and erDlgMoreInfoText the linkText of an item. The
        // mark "@#name@#" stands twice in the conflict text, so the tests also show that both
        // occurrences are replaced.
        manager.publishErrorDialogTexts({
            .erDlgHeadingText = u"Problem",
            .erDlgSubHeadingText = u"Click below",
            .erDlgSyncFailHeadingText = u"Failed:",
            .erDlgSyncFailSubHeadingText = u"It failed.",
            .erDlgMoreInfoText = u"More Info",
            .erDlgConflictHeadingText = u"Conflict:",
            .erDlgConflictSubHeadingText = u"@#name@# is installed (@#name@#).",
            .erDlgDoneText = u"Done",
        });
    }

    // The full name is derived from the id: font(u"2", ...) is called "Alder 2", which is the name
    // the dialog's item headings show.
    static Font font(const char16_t* id, const char16_t* status, const char16_t* conflicting = u"") {
        Font f;
        f.id = id;
        f.fullName = std::u16string(u"Alder ") + id;
        f.status = status;
        f.conflictingFontName = conflicting;
        return f;
    }

    // The payload of the one "ShowAlertWithList" sent since the last clear.
    std::u16string dialogSent() {
        const auto sent = host.sent();
        // The record is emptied before the checks, so a wrong message does not carry over into the
        // next call. On a wrong count or name the function returns a plain text, which fails the
        // caller's comparison and shows up in its output.
        host.clearSent();
        if (sent.size() != 1 || sent[0].messageName != u"ShowAlertWithList")
            return u"not one dialog";
        EXPECT_EQ(sent[0].route(),
                  u"v4 Applet Z4Container_BL/1.0/ <- Glyphdeck_BL/1.0/inst-7 ShowAlertWithList f1100000");
        return sent[0].payload;
    }
};

// The frame around the items is fixed, even when the list is empty. The dialog's own context is
// getHelp, which the callback answers with the support page, while an item's context names its own
// error type.
std::u16string dialogPayload(const std::u16string& messages) {
    return u"<?xml "
           u"version=\"1.0\"?><AlertWithList><type>float</type><title></title><heading>Problem</heading>"
           u"<subHeading>Click below</subHeading><picture></picture><linkText></linkText>"
           u"<iconType>FontsError</iconType><onActionMessage>ErrorDialogCallBack</onActionMessage>"
           u"<sendViaMainThread>false</sendViaMainThread>"
           u"<context>&lt;errorType&gt;getHelp&lt;/errorType&gt;</context><ActionReceiverClientInfo>"
           u"<id>Glyphdeck_BL</id><version>1.0</version><instanceId>inst-7</instanceId>"
           u"</ActionReceiverClientInfo><okText>Done</okText><cancelText></cancelText>"
           u"<tertiatyButtonText></tertiatyButtonText><messages>" +
           messages + u"</messages></AlertWithList>";
}

// The type is the font's status text. It travels as escaped XML inside the context element, so it
// reaches the callback as text to be parsed again.
std::u16string item(const std::u16string& heading, const std::u16string& subHeading,
                    const std::u16string& type) {
    return u"<message><heading>" + heading + u"</heading><subHeading>" + subHeading +
           u"</subHeading><linkText>More Info</linkText><iconType>none</iconType><context>&lt;errorType&gt;" +
           type +
           u"&lt;/errorType&gt;</context><onActionMessage>ErrorDialogCallBack</onActionMessage></message>";
}

TEST_F(ErrorDialog, ListsTheFailedAndConflictingFontsInFamilyOrder) {
    FontFamily family;
    family.familyName = u"Alder Sans";
    // Two of the five fonts are listed. "activated" and "installFailed" are left out, and so is
    // "Conflict", because the status is compared with exact case. The family name is looked up
    // regardless of case: "ALDER sans" finds "Alder Sans".
    family.fonts = {font(u"1", u"activated"), font(u"2", u"downloadFailed"),
                    font(u"3", u"conflict", u"Alder Old"), font(u"4", u"installFailed"),
                    font(u"5", u"Conflict")};
    // The failures map is not what the dialog lists.
    family.failedFonts = {{u"4", u"conflict"}};
    storeFamily(family);

    manager.handleErrorDialog(u"ALDER sans");
    EXPECT_EQ(dialogSent(),
              dialogPayload(item(u"Failed: Alder 2", u"It failed.", u"downloadFailed") +
                            item(u"Conflict: Alder 3", u"Alder Old is installed (Alder Old).", u"conflict")));
    EXPECT_EQ(logLines({u"Inside"}), u"10 Inside handleErrorDialog");
}

TEST_F(ErrorDialog, AFamilyTheStoreDoesNotHoldGetsAnEmptyList) {
    // An unknown family does not suppress the dialog: the frame is sent with no items in it.
    manager.handleErrorDialog(u"Nowhere");
    EXPECT_EQ(dialogSent(), dialogPayload(u""));
}

// The callback's payload -> the page opened and the link remembered for a retry.
TEST_F(ErrorDialog, CallbackOpensTheHelpPageOfTheErrorType) {
    const std::u16string base = settings::fontServiceBaseUrl;
    const std::u16string conflict = base + u"d/d8884052b0?locale=";
    const std::u16string download = base + u"d/2a48517bd2?locale=";
    const std::u16string support = settings::supportUrl;
    struct Case {
        std::u16string payload;
        std::u16string opened;
        std::u16string remembered;
    };
    // The remembered link stops at "locale=" and the opened one has the locale added, so a
    // conflict opens the base followed by "d/d8884052b0?locale=en_US". An error type other than
    // the two exact texts, or none at all, opens the support page, and then state 8 is remembered
    // without a URL.
    const Case cases[] = {
        {u"<errorType>conflict</errorType>", conflict + u"en_US", u"4 [] [" + conflict + u"]"},
        {u"<context><x><errorType>downloadFailed</errorType></x></context>", download + u"en_US",
         u"4 [] [" + download + u"]"},
        {u"<errorType>getHelp</errorType>", support, u"8 [] []"},
        {u"<errorType>Conflict</errorType>", support, u"8 [] []"},
        {u"<other/>", support, u"8 [] []"},
        {u"", support, u"8 [] []"},
        // Cut off: read from what the parser kept before the end.
        {u"<a><errorType>conflict</errorType>", conflict + u"en_US", u"4 [] [" + conflict + u"]"},
        {u"<a><errorType>downloadFailed</errorType><b", download + u"en_US", u"4 [] [" + download + u"]"},
        {u"<a><errorType>confl", support, u"8 [] []"},
    };
    answerJumpLinks(u"7");
    for (const Case& c : cases) {
        // Forgets the link of the previous case. Several neighbouring cases expect the same value,
        // so without this a callback that remembered nothing could still pass.
        manager.resetLastURLClickedState();
        EXPECT_EQ(statusOf(manager.ErrorDialogCallBack(c.payload)), u"Success");
        EXPECT_EQ(traffic(), u"OpenXAMJumpURL(" + c.opened + u")") << printable(c.payload);
        EXPECT_EQ(rememberedLink(), c.remembered) << printable(c.payload);
    }
    size_t callbackLines = 0;
    for (const testing::LoggedLine& line : log.logged())
        callbackLines += line.text == u"Inside ErrorDialogCallBack" && line.level == 20 ? 1 : 0;
    EXPECT_EQ(callbackLines, std::size(cases));
}

TEST_F(ErrorDialog, TheLinkIsRememberedBeforeTheJumpRequestGoesOut) {
    // Filled by the hook at the moment of sending. It stays empty if no jump request goes out,
    // which also fails the comparison below.
    std::u16string rememberedWhenSent;
    // Read without the state lock: the hook runs on this thread, inside the recorder's own locking,
    // while the handler holds no lock; taking the state lock here would order the two locks the
    // other way round from the panel's logging.
    host.onSend([&](const testing::SentRecord& record) {
        if (record.messageName == u"OpenXAMJumpURL")
            rememberedWhenSent = intToWString(static_cast<int>(internals(manager).webLinks.lastURLClicked)) +
                                 u" " + internals(manager).webLinks.lastErrorLinkUrl;
    });
    manager.ErrorDialogCallBack(u"<errorType>conflict</errorType>");
    EXPECT_EQ(rememberedWhenSent,
              u"4 " + std::u16string(settings::fontServiceBaseUrl) + u"d/d8884052b0?locale=");
}

// The help pages go through the host redirections; the maker's support page does not.
TEST_F(ErrorDialog, OnlyTheHelpPagesAreRedirected) {
    const std::u16string base = settings::fontServiceBaseUrl;
    const std::u16string support = settings::supportUrl;
    // The map names the support host too, so an unchanged support URL shows that this page
    // bypasses the redirections and not merely that no rule matched. The help page gets the new
    // base and keeps its path and locale.
    redirect(
        {{toUtf8(base), "https://stage.example/"}, {toUtf8(getHostFromUrl(support)), "elsewhere.example"}});
    manager.ErrorDialogCallBack(u"<errorType>downloadFailed</errorType>");
    manager.ErrorDialogCallBack(u"<errorType>getHelp</errorType>");
    EXPECT_EQ(traffic(), u"OpenXAMJumpURL(https://stage.example/d/2a48517bd2?locale=en_US); OpenXAMJumpURL(" +
                             support + u")");
}

}  // namespace
}  // namespace glyphdeck
