#include "runtime/text_utils.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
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

// What a conversion wrote, how many units it read and whether its input was valid, as one value.
template <class Text>
struct Outcome {
    Text text;
    size_t consumed;
    bool valid;
    bool operator==(const Outcome&) const = default;
};

template <ConversionPolicy policy>
Outcome<std::string> utf8Outcome(std::u16string_view text) {
    std::string out(utf8Capacity(text.size()), '\0');
    const Converted<char> converted = utf16ToUtf8<policy>(text, out.data());
    out.resize(static_cast<size_t>(converted.end - out.data()));
    return {out, converted.consumed, converted.valid};
}

template <ConversionPolicy policy>
Outcome<std::u16string> utf16Outcome(std::string_view text) {
    std::u16string out(text.size(), u'\0');
    const Converted<char16_t> converted = utf8ToUtf16<policy>(text, out.data());
    out.resize(static_cast<size_t>(converted.end - out.data()));
    return {out, converted.consumed, converted.valid};
}

TEST(Utf, EachPolicyTakesInvalidInputAndANulAsItSays) {
    using namespace std::string_literals;
    constexpr ConversionPolicy kDrop{.invalid = InvalidInput::drop};
    constexpr ConversionPolicy kDropAndEnd{.invalid = InvalidInput::drop, .nul = NulInput::ends};
    constexpr ConversionPolicy kFail{.invalid = InvalidInput::fail};
    // A lone surrogate, then a NUL.
    const std::u16string wide = u"a\xD800z\0c"s;
    EXPECT_EQ(utf8Outcome<kReplaceInvalid>(wide), (Outcome<std::string>{"a\xEF\xBF\xBDz\0c"s, 5, false}));
    EXPECT_EQ(utf8Outcome<kDrop>(wide), (Outcome<std::string>{"az\0c"s, 5, false}));
    EXPECT_EQ(utf8Outcome<kDropAndEnd>(wide), (Outcome<std::string>{"az", 3, false}));
    EXPECT_EQ(utf8Outcome<kFail>(wide), (Outcome<std::string>{"a", 1, false}));
    EXPECT_EQ(utf8Outcome<kFail>(u"\U0001F600"), (Outcome<std::string>{"\xF0\x9F\x98\x80", 2, true}));
    // An overlong sequence, then a NUL.
    const std::string narrow = "a\xC0\xAFz\0c"s;
    EXPECT_EQ(utf16Outcome<kReplaceInvalid>(narrow), (Outcome<std::u16string>{u"a\uFFFDz\0c"s, 6, false}));
    EXPECT_EQ(utf16Outcome<kDrop>(narrow), (Outcome<std::u16string>{u"az\0c"s, 6, false}));
    EXPECT_EQ(utf16Outcome<kDropAndEnd>(narrow), (Outcome<std::u16string>{u"az", 4, false}));
    EXPECT_EQ(utf16Outcome<kFail>(narrow), (Outcome<std::u16string>{u"a", 1, false}));
    // Failing leaves a sequence cut off at the end unread, for what follows to complete.
    EXPECT_EQ(utf16Outcome<kFail>("ab\xE6\x98"), (Outcome<std::u16string>{u"ab", 2, true}));
    EXPECT_EQ(utf16Outcome<kReplaceInvalid>("ab\xE6\x98"), (Outcome<std::u16string>{u"ab\uFFFD", 4, false}));
}

// Every length at every alignment, and a text whose terminator is the last unit before a page that
// cannot be read: the length is found without reading past the terminator's page.
TEST(Utf, UnitsBeforeNulIsTheTextsLengthWhereverItLies) {
    std::u16string buffer(80, u'x');
    for (size_t start = 0; start < 8; ++start) {
        for (size_t length = 0; length + start + 1 < buffer.size(); ++length) {
            buffer.assign(80, u'x');
            buffer[start + length] = u'\0';
            ASSERT_EQ(unitsBeforeNul(buffer.data() + start), length) << "start " << start;
        }
    }
    const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    void* pages = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(pages, MAP_FAILED);
    ASSERT_EQ(mprotect(static_cast<char*>(pages) + page, page, PROT_NONE), 0);
    auto* units = static_cast<char16_t*>(pages);
    const size_t count = page / sizeof(char16_t);
    std::fill(units, units + count - 1, u'y');
    units[count - 1] = u'\0';
    for (size_t start : {size_t{0}, size_t{1}, count - 9, count - 1})
        EXPECT_EQ(unitsBeforeNul(units + start), count - 1 - start);
    munmap(pages, 2 * page);
}

}  // namespace
}  // namespace glyphdeck
