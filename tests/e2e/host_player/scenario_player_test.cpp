/*
 * Runs short scenarios against the stub panel library and checks which steps pass, which fail and
 * how a failure is worded. Each scenario test hands over only its steps, which are wrapped in a
 * root element, parsed and played, with the printed record kept for the failure messages. A
 * matched expectSent moves a cursor through the sent messages, so the order of the steps matters.
 * The passed count also includes two checks made after the library is unloaded.
 */
#include "glyphdeck-host/scenario_player.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "glyphdeck-host/fake_host.h"
#include "glyphdeck-host/scenario_reader.h"

namespace glyphdeck::host {
namespace {

// The stub panel sends First to A and Second to B from initialize; see stub_panel.cpp.
class ScenarioPlayer : public testing::Test {
  protected:
    PlayResult play(const std::string& steps) {
        const Scenario scenario = parseScenario("<scenario>\n" + steps + "</scenario>", "test.xml");
        return playScenario(scenario, GLYPHDECK_STUB_PANEL_PATH, transcript);
    }

    std::ostringstream transcript;
};

// Second is sent after First, so step 2 moves the cursor past both and step 3 finds nothing left.
// The failure does not end the run: step 4 passes because no First follows the cursor.
TEST_F(ScenarioPlayer, ExpectationsFollowTheOrderOfSending) {
    const PlayResult result = play(R"(<initialize/>
<expectSent messageName="Second"/>
<expectSent messageName="First"/>
<expectNotSent messageName="First"/>
<expectLog contains="load 1" level="30"/>
)");
    ASSERT_EQ(result.failures.size(), 1u) << transcript.str();
    EXPECT_EQ(result.failures[0].step, 3u);
    EXPECT_EQ(result.failures[0].line, 4);
    EXPECT_EQ(result.failures[0].expected, "expectSent messageName=\"First\"");
    EXPECT_EQ(result.failures[0].found, "nothing was sent after the message step 2 matched");
    EXPECT_EQ(result.passed, 5u);  // steps 2, 4 and 5 and the two checks after unloading
}

TEST_F(ScenarioPlayer, ExpectNotSentBeforeAnyMatchLooksAtEverything) {
    const PlayResult result = play("<initialize/><expectNotSent receiverId=\"A\"/>");
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_NE(result.failures[0].found.find("it was sent:\n      -> Applet/A First"), std::string::npos)
        << result.failures[0].found;
}

// Late comes from a thread of the stub's own, hence the wait. If waitFor moved the cursor past
// Late, the expectSent after it would fail. The four passes are those two steps and the two
// closing checks.
TEST_F(ScenarioPlayer, WaitForSeesTheWorkersMessageAndLeavesTheCursor) {
    const PlayResult result = play(R"(<initialize/>
<route messageName="Later"/>
<waitFor receiverId="L" messageName="Late" timeoutMs="10000"/>
<expectSent messageName="Late"/>
<finalize/>
)");
    EXPECT_TRUE(result.failures.empty()) << transcript.str();
    EXPECT_EQ(result.passed, 4u);
}

TEST_F(ScenarioPlayer, CheckedAnswersAndTheClosestRecordOnFailure) {
    const PlayResult result = play(R"(<initialize/>
<route messageName="Echo" expectAnswer="&lt;a/&gt;"><payload><a/></payload></route>
<route messageName="Echo" payload="b" expectAnswer="c"/>
<expectSent receiverId="B" messageName="Third"/>
)");
    ASSERT_EQ(result.failures.size(), 2u) << transcript.str();
    EXPECT_EQ(result.failures[0].expected, "the answer to Echo is \"c\"");
    EXPECT_EQ(result.failures[0].found, "\"b\"");
    EXPECT_NE(result.failures[1].found.find("closest:\n      -> Applet/B Second"), std::string::npos)
        << result.failures[1].found;
    EXPECT_NE(transcript.str().find("answer: \"<a/>\" (released with its free function)"), std::string::npos);
}

// The stub takes the answer to Kept without calling its free function. Steps count from 1, so step
// 0 marks a failure of the run as a whole.
TEST_F(ScenarioPlayer, AnAnswerTheLibraryNeverReleasesFailsTheRun) {
    const PlayResult result = play(R"(<rule messageName="Kept" answer="x"/>
<initialize/>
<route messageName="Keep"/>
)");
    ASSERT_EQ(result.failures.size(), 1u);
    EXPECT_EQ(result.failures[0].step, 0u);
    EXPECT_EQ(result.failures[0].found, "1 handed out, 0 released, 0 released again or never handed out");
}

// The stub counts its initialize calls in a global, so a library still loaded from the first pass
// would log "load 2" in the second.
TEST(FakeHostLoading, EveryFakeHostGetsAFreshLibrary) {
    for (int run = 0; run < 2; ++run) {
        FakeHost host(GLYPHDECK_STUB_PANEL_PATH);
        host.initialize(u"");
        const auto logs = host.logs();
        ASSERT_EQ(logs.size(), 1u);
        EXPECT_EQ(logs[0].text, u"load 1");
    }
}

}  // namespace
}  // namespace glyphdeck::host
