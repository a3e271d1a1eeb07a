#include <gtest/gtest.h>

#include <string>

#include "manager_test_access.h"
#include "sync_fixture.h"

namespace glyphdeck {
namespace {

using testing::kDeclaration;

class SyncStatusRepliesTest : public testing::SyncFixture {
  protected:
    std::u16string reply(bool success) {
        host.clearSent();
        manager.sendSetKernwellFontsSyncStatusResponse(
            success ? SerifonMessageManager::SetReply::success : SerifonMessageManager::SetReply::failure,
            u"req-&-1", statusRequest(u"qhxn.fonts.setKernwellFontsSyncStatusRequest"));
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
    EXPECT_EQ(reply(true),
              route + kDeclaration +
                  u"<response><request-id>req-&amp;-1</request-id><status>success</status></response>");
    log.clear();
    EXPECT_EQ(reply(false), route + kDeclaration +
                                u"<response><request-id>req-&amp;-1</request-id><status>failure</status>"
                                u"<error id=\"UnknownError\" msg=\"\"></error></response>");
    EXPECT_EQ(
        logLines({u"Handling", u"Inside getGlyphdeckErrorState"}),
        u"Handling setKernwellFontsSyncStatusRespone for external process; Inside getGlyphdeckErrorState");
}

TEST_F(SyncStatusRepliesTest, ErrorStateFirstMatchWins) {
    const struct {
        bool enabled;
        bool hidden;
        bool signedIn;
        bool tandrelRunning;
        bool inFlight;
        const char16_t* expected;
    } cases[] = {
        {false, false, true, true, false, u"FontsDisabledForUser (hidden asked 0)"},
        {true, true, true, true, false, u"FontsDisabledForUser (hidden asked 2)"},
        {true, false, false, false, true, u"SignInPending (hidden asked 2)"},
        {true, false, true, true, true, u"Waiting (hidden asked 2)"},
        {true, false, true, true, false, u"UnknownError (hidden asked 2)"},
        {true, false, true, false, true, u"UnresponsivePlugin (hidden asked 2)"},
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
