#include <gtest/gtest.h>

#include <string>

#include "manager_test_access.h"
#include "sync_fixture.h"

namespace glyphdeck {
namespace {

using testing::kDeclaration;

class SyncStatusRepliesTest : public testing::SyncFixture {
  protected:
    using SetReply = SerifonMessageManager::SetReply;
    std::u16string reply(SetReply outcome) {
        host.clearSent();
        manager.sendSetKernwellFontsSyncStatusResponse(
            outcome, u"req-&-1", statusRequest(u"qhxn.fonts.setKernwellFontsSyncStatusRequest"));
        const testing::SentRecord& record = host.last();
        return record.route() + u" " + record.payload;
    }
};

TEST_F(SyncStatusRepliesTest, SetReplyGoesToTheRequesterWithoutItsInstance) {
    internals(manager).session.signedIn = internals(manager).service.tandrelRunning = true;
    const std::u16string route =
        u"v4 CmdCtr ProcA/3.1/ <- Glyphdeck_BL/2.5/inst-7 "
        u"qvlproduct.fonts.setKernwellFontsSyncStatusResponse "
        u"f1100000 ";
    EXPECT_EQ(reply(SetReply::success),
              route + kDeclaration +
                  u"<response><request-id>req-&amp;-1</request-id><status>success</status></response>");
    log.clear();
    EXPECT_EQ(reply(SetReply::failure),
              route + kDeclaration +
                  u"<response><request-id>req-&amp;-1</request-id><status>failure</status>"
                  u"<error id=\"UnknownError\" msg=\"\"></error></response>");
    EXPECT_EQ(
        logLines({u"Handling", u"Inside getGlyphdeckErrorState"}),
        u"Handling setKernwellFontsSyncStatusRespone for external process; Inside getGlyphdeckErrorState");
}

TEST_F(SyncStatusRepliesTest, ErrorStateFirstMatchWins) {
    const struct {
        bool enabled = true;
        bool hidden = false;
        bool signedIn = true;
        bool tandrelRunning = true;
        bool inFlight = false;
        const char16_t* expected;
    } cases[] = {
        {.enabled = false, .expected = u"FontsDisabledForUser (hidden asked 0)"},
        {.hidden = true, .expected = u"FontsDisabledForUser (hidden asked 2)"},
        {.signedIn = false,
         .tandrelRunning = false,
         .inFlight = true,
         .expected = u"SignInPending (hidden asked 2)"},
        {.inFlight = true, .expected = u"Waiting (hidden asked 2)"},
        {.expected = u"UnknownError (hidden asked 2)"},
        {.tandrelRunning = false, .inFlight = true, .expected = u"UnresponsivePlugin (hidden asked 2)"},
    };
    for (const auto& c : cases) {
        c.hidden ? makeHidden() : makeVisible();
        internals(manager).session.glyphdeckEnabled = c.enabled;
        internals(manager).session.signedIn = c.signedIn;
        internals(manager).service.tandrelRunning = c.tandrelRunning;
        internals(manager).session.prefsUpdateInFlight = c.inFlight;
        host.clearSent();
        const std::u16string state = manager.getGlyphdeckErrorState();
        EXPECT_EQ(state + u" (hidden asked " + intToWString(int(host.sent().size())) + u")", c.expected);
    }
}

}  // namespace
}  // namespace glyphdeck
