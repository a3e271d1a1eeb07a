#include "font_lists.h"

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <string_view>

#include "glyphdeck-host/log_format.h"
#include "runtime/text_utils.h"

namespace glyphdeck::bench {
namespace {

// The host answers the panel's locale request and nothing else.
const char16_t* answerLocale(const HostMessage* message, AnswerFreeFn*) {
    return std::u16string_view(message->messageName) == u"GetLocaleForApplet" ? u"ja_JP" : nullptr;
}

// Per thread: the worker may log beside the thread that routes.
std::u16string& hostLogLine() {
    thread_local std::u16string line;
    return line;
}

void formatLine(int, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                const char16_t* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    host::formatLogText(hostLogLine(), format, arguments);
    va_end(arguments);
    benchmark::DoNotOptimize(hostLogLine().data());
}

// A font as the agent describes it: every property, and names in two locales.
std::u16string fontOpening(int index, Families families, int round) {
    const std::u16string n = intToWString(index);
    const std::u16string family = families == Families::One ? u"" : intToWString(index / 10);
    const char16_t* status = u"activated";
    if (index % 50 == 7)
        status = round == 0 ? u"downloading" : u"activated";
    else if (index % 97 == 3)
        status = u"conflict";
    else if (index % 89 == 5 && round == 1)
        status = u"deactivated";
    else if (index % 83 == 2 && round == 1)
        status = u"downloadFailed";
    return u"<font><id>kw-" + n + u"</id><status>" + status +
           u"</status><conflictingFontName></conflictingFontName><properties><familyName>Kernwell Family " +
           family + u"</familyName><fullName>Kernwell Family " + family + u" Style " + n +
           u"</fullName><variationName>Style " + n +
           u"</variationName><owner>kernwell</owner><installState>installed</installState>"
           u"<installStateUpdatedAt>2024-05-01T10:00:00Z</installStateUpdatedAt><expiredAt></expiredAt>"
           u"<syncFontId>sync-" +
           n + u"</syncFontId><familyWebId>fam-" + family + u"</familyWebId><fvd>n4</fvd><sortOrder>" +
           intToWString(index % 10) + u"</sortOrder><familyURL>/fonts/family-" + family +
           u"</familyURL><i18n><locales><locale><ianaTag>ja</ianaTag><fullName>\u660E\u671D " + n +
           u"</fullName><familyName>\u660E\u671D " + family +
           u"</familyName></locale><locale><ianaTag>zh-Hant</ianaTag><fullName>\u660E\u9AD4 " + n +
           u"</fullName><familyName>\u660E\u9AD4 " + family + u"</familyName></locale></locales></i18n>";
}

constexpr std::u16string_view kFontClosing = u"</properties></font>";

}  // namespace

std::u16string fontList(int fonts, Families families, int round, bool nested, Markup markup) {
    std::u16string payload = markup == Markup::Plain ? u"<response>" : u"<response kind=\"full\">";
    payload += u"<requestId>{0D4F5C1E-2B7A-4E8C-9F10-3A6B5C7D8E9F}</requestId><fontsInfo>";
    for (int i = 0; i < fonts; ++i) {
        payload += fontOpening(i, families, round);
        if (!nested)
            payload += kFontClosing;
        else if (i + 1 < fonts)
            payload += u"<fontsInfo>";
    }
    for (int i = nested ? fonts - 1 : -1; i >= 0; --i) {
        payload += kFontClosing;
        if (i > 0)
            payload += u"</fontsInfo>";
    }
    return payload + u"</fontsInfo></response>";
}

host::RouteMessage fontsInfoResponse(std::u16string payload) {
    return {
        .senderId = u"TNDL", .messageName = u"qhxn.fonts.FontsInfoResponse", .payload = std::move(payload)};
}

Panel::Panel()
    : library_(GLYPHDECK_LIBRARY_PATH),
      signingOut_(host::RouteMessage{.messageName = u"SigningOut"}),
      shuttingDown_(host::RouteMessage{.messageName = u"ShuttingDown"}) {
    const HostInterface host{nullptr, &answerLocale, &formatLine, nullptr, nullptr};
    library_.exports().initialize(
        u"<CommandLineArguments><appletID>Glyphdeck_BL</appletID><appletVersion>1.0</appletVersion>"
        u"</CommandLineArguments>",
        &host);
}

Panel::~Panel() {
    route(shuttingDown_);
}

void Panel::route(const host::WireMessage& message) {
    AnswerFreeFn release = nullptr;
    const char16_t* answer = library_.exports().processMessage(message.record(), &release);
    benchmark::DoNotOptimize(answer);
    if (release != nullptr)
        release(const_cast<char16_t*>(answer));
}

void Panel::signOut() {
    route(signingOut_);
}

void growHostLogBuffer(size_t units) {
    std::u16string& line = hostLogLine();
    line.assign(units, u' ');
    line.clear();
}

}  // namespace glyphdeck::bench
