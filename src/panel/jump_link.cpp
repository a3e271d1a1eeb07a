// The signed-in jump link: the container opens a page through the sign-in service, with the proxy
// credentials, and answers with a result code. The credentials travel in this request only: no log
// line carries them and the payload is never logged.
#include <algorithm>
#include <cstdint>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"
#include "runtime/text_utils.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

// The container's codes for a network that needs proxy credentials.
constexpr int32_t kProxyCredentialsRequired = 190;
constexpr int32_t kProxyCredentialsRequiredToo = 191;

std::u16string buildJumpUrlData(const std::u16string& url, const std::u16string& proxyUser,
                                const std::u16string& proxyPassword) {
    XmlDocument document;
    const XmlNode root = document.loadTemplate(u"<JumpUrlData/>");
    XmlNode child;
    appendChildWithText(u"clientId", u"KernWell2", root, child);
    appendChildWithText(u"redirectURI", url, root, child);
    appendChildWithText(u"scope", u"halcyra,vbl.kernwell,openid", root, child);
    appendChildWithText(u"responseType", u"code", root, child);
    appendChildWithText(u"proxyUserName", proxyUser, root, child);
    appendChildWithText(u"proxyPassword", proxyPassword, root, child);
    appendChildWithText(u"errorHandlingEnabled", u"TRUE", root, child);
    std::u16string payload;
    document.toXmlString(payload);
    return payload;
}

}  // namespace

void SerifonMessageManager::openXAMJumpUrl(const std::u16string& url) {
    logging::panel(logging::kWarning, u"Jump URL being created");
    if (url.empty() || !containerClient)
        return;
    std::u16string user;
    std::u16string password;
    {
        platform::ScopedLock guard(messengerLock);
        user = webLinks.proxyUser;
        password = webLinks.proxyPassword;
    }
    std::u16string answer;
    containerClient->sendRequest(answer, panel_ids::kOpenXAMJumpURL, buildJumpUrlData(url, user, password),
                                 false, false, false);

    // Only an answer that reads as a number is a code: a missing or garbled one is no success, so the
    // link stays for a retry. The code saturates, so no large number wraps round into a proxy code.
    const std::optional<long> read = readLeadingInteger(answer);
    const int32_t code = static_cast<int32_t>(std::clamp<long>(read.value_or(0), INT32_MIN, INT32_MAX));
    logging::panel(logging::kInfo, u"openXAMJumpUrl returned with error code : %d", code);
    if (code == kProxyCredentialsRequired || code == kProxyCredentialsRequiredToo) {
        logging::panel(logging::kInfo, u"Proxy Credentials Required");
        containerClient->showProxyDialog();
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
