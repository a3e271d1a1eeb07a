#include "panel/host_redirection.h"

#include "runtime/text_utils.h"

namespace glyphdeck {
namespace {

// The scheme of an address with its "://": the text up to the first ":" or "/" and the two characters
// after it. A text with neither character is taken as a plain web address.
std::u16string schemePrefix(const std::u16string& url) {
    const size_t separator = url.find_first_of(u":/");
    if (separator == std::u16string::npos)
        return u"http://";
    return url.substr(0, separator + 3);
}

}  // namespace

std::u16string applyHostRedirection(const LocalConfigClient* client, const std::u16string& url) {
    if (client == nullptr || url.empty())
        return url;
    const auto& redirections = client->getHostRedirections();

    const size_t queryStart = url.find(u'?');
    const std::u16string head = url.substr(0, queryStart);
    if (const auto whole = redirections.find(head); whole != redirections.end())
        return whole->second + (queryStart == std::u16string::npos ? u"" : url.substr(queryStart));

    const std::u16string host = getHostFromUrl(url);
    std::u16string result = url;
    if (const auto schemeAndHost = redirections.find(schemePrefix(url) + host);
        schemeAndHost != redirections.end()) {
        replaceAll(result, schemeAndHost->first, schemeAndHost->second);
        return result;
    }
    if (const auto hostOnly = redirections.find(host); !host.empty() && hostOnly != redirections.end())
        replaceAll(result, host, hostOnly->second);
    return result;
}

}  // namespace glyphdeck
