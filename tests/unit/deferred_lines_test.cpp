// Lines written while the state lock is held wait and reach the host after it is released, as the
// very lines that writing them at once would give.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdarg>
#include <future>
#include <string>
#include <string_view>
#include <vector>

#include "lifecycle_fixture.h"
#include "runtime/log.h"

namespace glyphdeck {
namespace {

std::u16string render(const std::vector<testing::LoggedLine>& lines) {
    std::u16string text;
    for (const testing::LoggedLine& line : lines)
        text += line.render() + u"\n";
    return text;
}

// Every kind of argument: a text that changes after it is written, a null text, a literal, an int.
void writeLines() {
    std::u16string name = u"Serif";
    logging::panel(logging::kInfo, u"Updated Font %s from family %s with status %s", name,
                   static_cast<const char16_t*>(nullptr), u"activated");
    name = u"changed";
    logging::write(logging::kWarning, logging::kDispatchTag, u"MethodNotFound", u"code %d of %s", -7, name);
    logging::panel(logging::kDetail, u"no arguments");
}

TEST(DeferredLines, ReachTheHostInOrderOnReleaseAsTheLinesWrittenAtOnce) {
    std::u16string atOnce;
    {
        testing::LogCapture log;
        writeLines();
        atOnce = render(log.logged());
    }
    testing::LogCapture log;
    logging::DeferredLines lines;
    writeLines();
    {
        // A second one on the same thread leaves its lines to the first.
        logging::DeferredLines inner;
        logging::panel(logging::kInfo, u"inner %d", 1);
    }
    EXPECT_TRUE(log.logged().empty());
    lines.release();
    logging::panel(logging::kInfo, u"after");
    EXPECT_EQ(render(log.logged()),
              atOnce + u"30 SerifonBL/GLYPHDECK// inner 1\n30 SerifonBL/GLYPHDECK// after\n");
}

// Enough lines to fill several blocks of storage, texts of every length among them, one longer than
// the largest block: each line comes back whole and in its place.
void writeManyLines() {
    std::u16string text;
    for (int i = 0; i < 20000; ++i) {
        text.assign(static_cast<size_t>(i % 97), static_cast<char16_t>(u'a' + i % 26));
        logging::panel(logging::kInfo, u"%d: %s", i, text);
        if (i == 12345)
            logging::panel(logging::kDetail, u"long %s", std::u16string(1'500'000, u'L'));
    }
}

TEST(DeferredLines, ManyAndLongLinesComeBackWholeAndInOrder) {
    std::vector<testing::LoggedLine> atOnce;
    {
        testing::LogCapture log;
        writeManyLines();
        atOnce = log.logged();
    }
    testing::LogCapture log;
    {
        logging::DeferredLines lines;
        writeManyLines();
        EXPECT_TRUE(log.logged().empty());
    }
    const std::vector<testing::LoggedLine> deferred = log.logged();
    ASSERT_EQ(deferred.size(), atOnce.size());
    for (size_t i = 0; i < deferred.size(); ++i)
        ASSERT_EQ(deferred[i].render(), atOnce[i].render()) << "line " << i;
}

// The intake's lines of the model change, given to a host log function that asks another thread to
// take the state lock meanwhile: it can, because the lock is released before the lines are written.
class DeferredIntakeLinesTest : public testing::LifecycleFixture {
  protected:
    static void checkingLog(int, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                            const char16_t* format, ...) {
        if (format == nullptr ||
            std::u16string_view(format) != u"Updated Font %s from family %s with status %s")
            return;
        takers.push_back(std::async(std::launch::async,
                                    [] { platform::ScopedLock guard(current->manager.messengerLock); }));
        // Only a fault makes the wait last: the lock held by the thread that logs. The taker is kept,
        // so that waiting for it to end comes after the lock is released.
        lockFreeWhileLogging.push_back(takers.back().wait_for(std::chrono::seconds(10)) ==
                                       std::future_status::ready);
    }

    static inline DeferredIntakeLinesTest* current = nullptr;
    static inline std::vector<std::future<void>> takers;
    static inline std::vector<bool> lockFreeWhileLogging;
};

TEST_F(DeferredIntakeLinesTest, TheFontIntakeWritesItsLinesAfterReleasingTheStateLock) {
    current = this;
    lockFreeWhileLogging.clear();
    const HostLogFn previous = hostLog();
    setHostLog(checkingLog);
    manager.FontsInfoResponse(
        u"<response><fontsInfo><font><id>a</id><status>activated</status><properties><familyName>Serif"
        u"</familyName><fullName>Serif Regular</fullName></properties></font><font><id>b</id><status>"
        u"activated</status><properties><familyName>Sans</familyName></properties></font></fontsInfo>"
        u"</response>");
    setHostLog(previous);
    takers.clear();
    current = nullptr;
    EXPECT_EQ(lockFreeWhileLogging, (std::vector<bool>{true, true}));
}

}  // namespace
}  // namespace glyphdeck
