// The signed-in jump link: the container opens a page through the sign-in service, with the proxy
// credentials, and answers with a result code. The credentials travel in this request only: no log
// line carries them and the payload is never logged.
#include <algorithm>
#include <cstdint>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/secret_text.h"
#include "runtime/text_utils.h"
#include "runtime/xml_text_writer.h"

namespace glyphdeck {
namespace {

// The container's codes for a network that needs proxy credentials.
constexpr int32_t kProxyCredentialsRequired = 190;
constexpr int32_t kProxyCredentialsRequiredToo = 191;

// Every unit of a text is written as at most this many: "&amp;" and "&#NN;" are the longest.
constexpr size_t kMostUnitsPerTextUnit = 5;
// Room for the declaration, the tags and the fixed texts.
constexpr size_t kJumpUrlDataFrame = 512;

// Written as text, the very text the document of these elements gives, so that no copy of the
// credentials goes through a tree, the parser's UTF-8 or a buffer that moves as it grows: payload
// is reserved whole before it is written.
void writeJumpUrlData(std::u16string& payload, const std::u16string& url, std::u16string_view proxyUser,
                      std::u16string_view proxyPassword) {
    payload.reserve(kJumpUrlDataFrame +
                    kMostUnitsPerTextUnit * (url.size() + proxyUser.size() + proxyPassword.size()));
    XmlTextWriter writer(payload);
    writer.open("JumpUrlData");
    writer.element("clientId", u"KernWell2");
    writer.element("redirectURI", url);
    writer.element("scope", u"halcyra,vbl.kernwell,openid");
    writer.element("responseType", u"code");
    writer.element("proxyUserName", proxyUser);
    writer.element("proxyPassword", proxyPassword);
    writer.element("errorHandlingEnabled", u"TRUE");
    writer.close("JumpUrlData");
}

}  // namespace

void SerifonMessageManager::openXAMJumpUrl(const std::u16string& url) {
    logging::panel(logging::kWarning, u"Jump URL being created");
    if (url.empty() || !wiring)
        return;
    std::u16string answer;
    {
        SecretText user;
        SecretText password;
        {
            platform::ScopedLock guard(messengerLock);
            user.assign(webLinks.proxyUser.view());
            password.assign(webLinks.proxyPassword.view());
        }
        std::u16string payload;
        const ScopedWipe wipePayload(payload);
        writeJumpUrlData(payload, url, user.view(), password.view());
        wiring->containerClient.sendSecretRequest(messengerLock, answer, panel_ids::kOpenXAMJumpURL, payload,
                                                  {.flag0 = false});
    }

    // Only an answer that reads as a number is a code: a missing or garbled one is no success, so the
    // link stays for a retry. The code saturates, so no large number wraps round into a proxy code.
    const std::optional<long> read = readLeadingInteger(answer);
    const int32_t code = static_cast<int32_t>(std::clamp<long>(read.value_or(0), INT32_MIN, INT32_MAX));
    logging::panel(logging::kInfo, u"openXAMJumpUrl returned with error code : %d", code);
    if (code == kProxyCredentialsRequired || code == kProxyCredentialsRequiredToo) {
        logging::panel(logging::kInfo, u"Proxy Credentials Required");
        wiring->containerClient.showProxyDialog(messengerLock);
    } else if (read && code == 0) {
        logging::panel(logging::kDetail, u"URL Opened successfully");
        resetLastURLClickedState();
    }
}

void SerifonMessageManager::resetLastURLClickedState() {
    logging::panel(logging::kDetail, u"Inside resetLastURLClickedState");
    platform::ScopedLock guard(messengerLock);
    webLinks.lastURLClicked = LinkKind::None;
    webLinks.lastFamilyUrl.clear();
    webLinks.lastErrorLinkUrl.clear();
}

}  // namespace glyphdeck
