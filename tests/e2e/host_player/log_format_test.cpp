/*
 * Checks how log text is built from a UTF-16 pattern and its arguments, first by calling
 * formatLogText through a small variadic wrapper, then through the log function of the fake host
 * interface, whose calls end up as records in a HostRecorder. Only %s, %d and %% are converted in
 * these patterns; other conversions come back as written.
 */
#include "glyphdeck-host/log_format.h"

#include <gtest/gtest.h>

#include "glyphdeck-host/host_callbacks.h"

namespace glyphdeck::host {
namespace {

std::u16string format(const char16_t* pattern, ...) {
    std::va_list arguments;
    va_start(arguments, pattern);
    // Starts non-empty so that a formatter which appends, or leaves its output alone on a null
    // pattern, fails the comparisons.
    std::u16string text = u"left over";
    formatLogText(text, pattern, arguments);
    va_end(arguments);
    return text;
}

TEST(LogFormat, TextsIntegersAndPercents) {
    EXPECT_EQ(format(u"%s is at %d%% of %s", u"sync", -42, u"fonts"), u"sync is at -42% of fonts");
    EXPECT_EQ(format(u"WARN: %s message is not defined", u"Bogus"), u"WARN: Bogus message is not defined");
    EXPECT_EQ(format(u"no conversions"), u"no conversions");
}

TEST(LogFormat, NullTextPrintsNull) {
    EXPECT_EQ(format(u"[%s]", static_cast<const char16_t*>(nullptr)), u"[(null)]");
}

TEST(LogFormat, OtherConversionsAreCopiedAndTakeNoArgument) {
    // The text after %x must still reach the %s: nothing was consumed for %x or %5d.
    EXPECT_EQ(format(u"%x %5d %ls %s", u"kept"), u"%x %5d %ls kept");
    EXPECT_EQ(format(u"ends in %"), u"ends in %");
}

TEST(LogFormat, NullFormatIsEmpty) {
    EXPECT_EQ(format(nullptr), u"");
}

TEST(LogFormat, TheHostLogFunctionRecordsEveryArgument) {
    HostRecorder recorder;
    // The log call names no recorder, so the binding has to exist before the first call.
    const RecorderBinding binding(recorder);
    const HostInterface host = fakeHostInterface();
    host.log(20, u"SerifonBL", u"AppletMessageManager", u"", u"MethodNotFound",
             u"WARN: %s message is not defined", u"Bogus");
    // The null tag is what makes hadNullText true in the second record; the empty texts of the
    // first one do not count as null.
    host.log(30, u"SerifonBL", nullptr, u"", u"", u"%d fonts", 3);

    const auto logs = recorder.logs();
    ASSERT_EQ(logs.size(), 2u);
    EXPECT_EQ(logs[0].level, 20);
    EXPECT_EQ(logs[0].module, u"SerifonBL");
    EXPECT_EQ(logs[0].tag, u"AppletMessageManager");
    EXPECT_EQ(logs[0].text3, u"");
    EXPECT_EQ(logs[0].functionName, u"MethodNotFound");
    EXPECT_EQ(logs[0].format, u"WARN: %s message is not defined");
    EXPECT_EQ(logs[0].text, u"WARN: Bogus message is not defined");
    EXPECT_FALSE(logs[0].hadNullText);
    EXPECT_EQ(logs[1].text, u"3 fonts");
    EXPECT_TRUE(logs[1].hadNullText);
}

}  // namespace
}  // namespace glyphdeck::host
