#include "runtime/text_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "recording_host.h"
#include "runtime/utf.h"

namespace glyphdeck {
namespace {

std::u16string escaped(std::u16string text) {
    escapeXml(text);
    return text;
}

TEST(EscapeXml, ReplacesEachMarkupCharacterOnce) {
    EXPECT_EQ(escaped(u"<a href=\"x\">'&'</a>"), u"&lt;a href=&quot;x&quot;&gt;&apos;&amp;&apos;&lt;/a&gt;");
    EXPECT_EQ(escaped(u"&amp;"), u"&amp;amp;");
    EXPECT_EQ(escaped(u"plain text"), u"plain text");
    EXPECT_EQ(escaped(u""), u"");
}

struct ReplaceCase {
    const char16_t* text;
    const char16_t* token;
    const char16_t* value;
    const char16_t* result;
};

void PrintTo(const ReplaceCase& c, std::ostream* os) {
    *os << testing::printable(c.text) << " [" << testing::printable(c.token) << "] ["
        << testing::printable(c.value) << "]";
}

class ReplaceAllTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(ReplaceAllTest, ReplacesEveryOccurrenceOnce) {
    std::u16string text = GetParam().text;
    replaceAll(text, GetParam().token, GetParam().value);
    EXPECT_EQ(text, GetParam().result);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReplaceAllTest,
    ::testing::Values(ReplaceCase{u"https://a.example/a.example", u"a.example", u"b.example",
                                  u"https://b.example/b.example"},
                      ReplaceCase{u"x-x", u"x", u"xx", u"xx-xx"},  // the value holds the token
                      ReplaceCase{u"aaa", u"aa", u"b", u"ba"},     // occurrences do not overlap
                      ReplaceCase{u"abc", u"b", u"", u"ac"}, ReplaceCase{u"abc", u"z", u"y", u"abc"},
                      ReplaceCase{u"abc", u"", u"y", u"abc"},  // an empty token ends at once
                      ReplaceCase{u"", u"a", u"b", u""}));

TEST(IntToWString, DecimalForm) {
    const std::pair<int, const char16_t*> cases[] = {
        {0, u"0"}, {-5, u"-5"}, {42, u"42"}, {INT_MAX, u"2147483647"}, {INT_MIN, u"-2147483648"}};
    for (const auto& [value, text] : cases) {
        std::u16string out = u"old";
        intToWString(value, out);
        EXPECT_EQ(out, text) << value;
    }
}

TEST(Utf, RoundTripsEveryPlane) {
    const std::u16string text = u"a\u00E9\u20AC\U0001F600\uFFFF\U0010FFFF";
    const std::string utf8 = toUtf8(text);
    EXPECT_EQ(utf8, "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF");
    EXPECT_EQ(toUtf16(utf8), text);
}

TEST(Utf, LoneSurrogatesBecomeReplacementCharacters) {
    const std::pair<std::u16string, std::u16string> cases[] = {
        {u"a\xD800", u"a\uFFFD"},
        {u"\xDC00z", u"\uFFFDz"},
        {u"\xD800\xD800\xDC00", u"\uFFFD\U00010000"},
        {u"\xDC00\xD800", u"\uFFFD\uFFFD"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(toUtf16(toUtf8(input)), expected);
}

TEST(Utf, MalformedUtf8BecomesReplacementCharacters) {
    const std::pair<std::string, std::u16string> cases[] = {
        {"\x80", u"\uFFFD"},              // stray continuation byte
        {"\xC0\xAF", u"\uFFFD"},          // overlong
        {"\xE2\x82", u"\uFFFD"},          // truncated at the end
        {"\xE2\x82z", u"\uFFFDz"},        // truncated before a plain character
        {"\xED\xA0\x80", u"\uFFFD"},      // an encoded surrogate
        {"\xF4\x90\x80\x80", u"\uFFFD"},  // past U+10FFFF
        {"\xFFok", u"\uFFFDok"},
    };
    for (const auto& [input, expected] : cases)
        EXPECT_EQ(toUtf16(input), expected);
}

}  // namespace
}  // namespace glyphdeck
