// The proxy credentials travel in the jump-link request and nowhere else: not in a log line, not in
// another message, and not in what the host stand-in prints.
#include <gtest/gtest.h>

#include <sstream>

#include "glyphdeck-host/fake_host.h"
#include "glyphdeck-host/scenario_player.h"
#include "glyphdeck-host/scenario_reader.h"
#include "runtime/utf.h"

namespace glyphdeck::host {
namespace {

// Neither password contains the other, so a search for one cannot match the other. Both hold only
// letters, digits and hyphens, so they can be joined into the XML below without escaping.
constexpr const char* kSignInPassword = "s1gn-in-pw";
constexpr const char* kUpdatedPassword = "upd4ted-pw";

// The answer 190 to the jump link makes the later proxyCredentialsUpdated open the same link
// again, and expectSent looks for the updated password in that second request. Its angle brackets
// are escaped because the text stands in an attribute, where a bare < is not well-formed XML.
const std::string kScenario = std::string(R"(<scenario>
  <rule receiverId="LocManager_CoreExt" messageName="GetLocaleForApplet" answer="en_US"/>
  <rule receiverId="Z4Container_BL" messageName="OpenXAMJumpURL" answer="190"/>
  <initialize appletID="Glyphdeck_BL" appletVersion="1.0.0" appletInstanceID="Glyphdeck_BL_1"
              appletDIR="/opt/glyphdeck" isHighDPI="false"/>
  <route messageName="SignInComplete">
    <payload><SignInData><proxy-preferences><proxy-user>ann</proxy-user><proxy-password>)") +
                              kSignInPassword +
                              R"(</proxy-password></proxy-preferences></SignInData></payload>
  </route>
  <route messageName="HandleMessagesFromUI">
    <payload><xmldata><action>handleFooterLinkClick</action></xmldata></payload>
  </route>
  <route messageName="proxyCredentialsUpdated">
    <payload><proxy-preferences><proxy-password>)" +
                              kUpdatedPassword + R"(</proxy-password></proxy-preferences></payload>
  </route>
  <expectSent messageName="OpenXAMJumpURL" payloadContains="&lt;proxyPassword&gt;)" +
                              kUpdatedPassword + R"(&lt;/proxyPassword&gt;"/>
  <route messageName="NoInternetScrimClick"/>
  <route messageName="ShuttingDown"/>
  <finalize/>
</scenario>)";

// Finds the plain spelling only. XML escaping would leave these passwords unchanged, so an escaped
// payload is matched as well.
bool holdsAPassword(const std::string& text) {
    return text.find(kSignInPassword) != std::string::npos ||
           text.find(kUpdatedPassword) != std::string::npos;
}

TEST(ProxyCredentials, TheTranscriptMasksThem) {
    const Scenario scenario = parseScenario(kScenario, "credentials.xml");
    std::ostringstream transcript;
    const PlayResult result = playScenario(scenario, GLYPHDECK_LIBRARY_PATH, transcript);
    EXPECT_TRUE(result.failures.empty()) << transcript.str();

    // Every log line and every payload is in the transcript; the payloads masked.
    EXPECT_FALSE(holdsAPassword(transcript.str())) << transcript.str();
    // These two checks show that payloads did reach the transcript; without them the check above
    // would also pass on an empty one. The first spelling is that of the outgoing jump link, the
    // second that of the routed payloads. The mask has eight characters and both passwords ten, so
    // it does not follow their length.
    EXPECT_NE(transcript.str().find("<proxyPassword>********</proxyPassword>"), std::string::npos);
    EXPECT_NE(transcript.str().find("<proxy-password>********</proxy-password>"), std::string::npos);
}

TEST(ProxyCredentials, NoLogLineOrOtherMessageCarriesThem) {
    FakeHost host(GLYPHDECK_LIBRARY_PATH);
    host.addRule({{.receiverId = u"Z4Container_BL", .messageName = u"OpenXAMJumpURL"}, u"190"});
    ASSERT_EQ(host.initialize(u"<CommandLineArguments><appletInstanceID>i-1</appletInstanceID>"
                              u"</CommandLineArguments>"),
              0);
    host.route(u"SignInComplete", u"<SignInData><proxy-preferences><proxy-password>" +
                                      toUtf16(kSignInPassword) +
                                      u"</proxy-password></proxy-preferences></SignInData>");
    host.route(u"HandleMessagesFromUI", u"<xmldata><action>handleManageFontsButtonClick</action></xmldata>");
    // No second click follows, so the second jump link comes from this update alone.
    host.route(u"proxyCredentialsUpdated", u"<proxy-preferences><proxy-password>" +
                                               toUtf16(kUpdatedPassword) +
                                               u"</proxy-password></proxy-preferences>");
    // Routed before the records are read, so that what is sent or logged during shutdown is
    // checked too.
    host.route(u"ShuttingDown");

    std::vector<std::string> jumpPasswords;
    for (const SentMessage& message : host.sent()) {
        const std::string payload = toUtf8(message.payload);
        // A jump link without the element fails the test here: find returns npos, and substr
        // throws std::out_of_range for it.
        if (message.messageName == u"OpenXAMJumpURL")
            jumpPasswords.push_back(payload.substr(payload.find("<proxyPassword>")));
        else
            EXPECT_FALSE(holdsAPassword(payload)) << toUtf8(message.messageName) << ": " << payload;
    }
    // Compares count, order and the payload's whole tail: first the click with the sign-in
    // password, then the retry with the updated one. If no link had been sent, the list would be
    // empty and fail here.
    EXPECT_EQ(jumpPasswords,
              (std::vector<std::string>{
                  "<proxyPassword>" + std::string(kSignInPassword) +
                      "</proxyPassword><errorHandlingEnabled>TRUE</errorHandlingEnabled></JumpUrlData>",
                  "<proxyPassword>" + std::string(kUpdatedPassword) +
                      "</proxyPassword><errorHandlingEnabled>TRUE</errorHandlingEnabled></JumpUrlData>",
              }));
    for (const LogLine& line : host.logs())
        EXPECT_FALSE(holdsAPassword(toUtf8(line.text))) << toUtf8(line.text);
    host.finalize();
}

}  // namespace
}  // namespace glyphdeck::host
