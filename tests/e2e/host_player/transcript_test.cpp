/*
 * Checks that payloads printed in a transcript hide the content of proxy password elements and
 * keep everything around it.
 */
#include "glyphdeck-host/transcript.h"

#include <gtest/gtest.h>

namespace glyphdeck::host {
namespace {

// The mask has a fixed length, so "c" and "s3cret" both print as eight asterisks and the length of
// the password does not show. Attributes and spaces inside the tags survive, and every occurrence
// is masked, not just the first. The element name has to match in full: proxy-passwords keeps its
// content.
TEST(Transcript, PrintedPayloadsMaskEveryProxyPassword) {
    // Payloads are UTF-16 as the host receives them, while the printed form is a narrow string.
    const std::pair<const char16_t*, const char*> cases[] = {
        {u"<SignInData><proxy-preferences><proxy-user>ann</proxy-user><proxy-password>s3cret</proxy-password>"
         u"</proxy-preferences></SignInData>",
         "<SignInData><proxy-preferences><proxy-user>ann</proxy-user><proxy-password>********</"
         "proxy-password>"
         "</proxy-preferences></SignInData>"},
        {u"<JumpUrlData><proxyPassword>a&amp;b</proxyPassword><x/><proxyPassword>c</proxyPassword></"
         u"JumpUrlData>",
         "<JumpUrlData><proxyPassword>********</proxyPassword><x/><proxyPassword>********</proxyPassword>"
         "</JumpUrlData>"},
        {u"<p><proxy-password kind=\"plain\"><![CDATA[s3]]></proxy-password></p>",
         "<p><proxy-password kind=\"plain\">********</proxy-password></p>"},
        {u"<p><proxy-password >s3</proxy-password ></p>",
         "<p><proxy-password >********</proxy-password ></p>"},
        // Cut off: hidden to the end.
        {u"<p><proxy-password>s3cre", "<p><proxy-password>********"},
        // Nothing to hide.
        {u"<p><proxyPassword/><proxy-password /><proxy-passwords>x</proxy-passwords></p>",
         "<p><proxyPassword/><proxy-password /><proxy-passwords>x</proxy-passwords></p>"},
        {u"<p><proxy-password", "<p><proxy-password"},
    };
    for (const auto& [payload, printed] : cases)
        EXPECT_EQ(printablePayload(payload), printed);
}

}  // namespace
}  // namespace glyphdeck::host
