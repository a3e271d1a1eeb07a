// The intake of font lists as the host sees it: a UTF-16 "qhxn.fonts.FontsInfoResponse" record routed
// through processMessage of the built library, whose log lines the host formats, beside one plain
// parse of the same UTF-16 payload. The panel's store is kept between rounds, and two versions of
// each list alternate (some fonts change status, some go and come back), so rounds update as well as
// insert.
//
// Shapes: 10,000 and 50,000 fonts in families of ten, 10,000 fonts in one family (fonts without a
// family name all land in one), and font lists nested inside a font's properties.
#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdlib>
#include <memory>
#include <pugixml.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "bench_run.h"
#include "glyphdeck-host/log_format.h"
#include "glyphdeck-host/private_library.h"
#include "glyphdeck-host/wire_message.h"
#include "runtime/text_utils.h"

namespace glyphdeck::bench {
namespace {

// A host that answers the panel's locale request and formats every log line into a buffer it keeps,
// as a host writing a log file does.
const char16_t* answerLocale(const HostMessage* message, AnswerFreeFn*) {
    return std::u16string_view(message->messageName) == u"GetLocaleForApplet" ? u"ja_JP" : nullptr;
}

void formatLine(int, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                const char16_t* format, ...) {
    std::va_list arguments;
    va_start(arguments, format);
    thread_local std::u16string line;
    host::formatLogText(line, format, arguments);
    va_end(arguments);
    benchmark::DoNotOptimize(line.data());
}

enum class Families { OfTen, One };

// A font as the agent describes it: every property, and names in two locales. Round 1 changes the
// status of some fonts and deactivates others, which round 0 brings back.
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

std::u16string responseOpening() {
    return u"<response><requestId>{0D4F5C1E-2B7A-4E8C-9F10-3A6B5C7D8E9F}</requestId><fontsInfo>";
}

std::u16string flatList(int fonts, Families families, int round) {
    std::u16string payload = responseOpening();
    for (int i = 0; i < fonts; ++i)
        payload += fontOpening(i, families, round) + std::u16string(kFontClosing);
    return payload + u"</fontsInfo></response>";
}

// Each font's properties hold a font list with the next font.
std::u16string nestedList(int fonts, int round) {
    std::u16string payload = responseOpening();
    for (int i = 0; i < fonts; ++i) {
        payload += fontOpening(i, Families::OfTen, round);
        if (i + 1 < fonts)
            payload += u"<fontsInfo>";
    }
    for (int i = fonts - 1; i >= 0; --i) {
        payload += kFontClosing;
        if (i > 0)
            payload += u"</fontsInfo>";
    }
    return payload + u"</fontsInfo></response>";
}

// One loaded copy of the built library, started as a host starts it, with its own store.
class Panel {
  public:
    Panel() : library_(GLYPHDECK_LIBRARY_PATH) {
        const HostInterface host{nullptr, &answerLocale, &formatLine, nullptr, nullptr};
        library_.exports().initialize(
            u"<CommandLineArguments><appletID>Glyphdeck_BL</appletID><appletVersion>1.0</appletVersion>"
            u"</CommandLineArguments>",
            &host);
    }
    ~Panel() { route(shuttingDown_); }

    void route(const host::WireMessage& message) {
        AnswerFreeFn release = nullptr;
        const char16_t* answer = library_.exports().processMessage(message.record(), &release);
        benchmark::DoNotOptimize(answer);
        if (release != nullptr)
            release(const_cast<char16_t*>(answer));
    }

  private:
    host::PrivateLibrary library_;
    host::WireMessage shuttingDown_{host::RouteMessage{.messageName = u"ShuttingDown"}};
};

host::RouteMessage fontsInfoResponse(std::u16string payload) {
    return {
        .senderId = u"TNDL", .messageName = u"qhxn.fonts.FontsInfoResponse", .payload = std::move(payload)};
}

struct Shape {
    std::string name;
    int fonts;
    std::vector<std::u16string> rounds;  // the payloads, alternating
    // Made on the first run of the intake and kept across its runs: the first rounds store every font.
    std::unique_ptr<Panel> panel{};
    std::vector<std::unique_ptr<host::WireMessage>> records{};
};

void plainParse(benchmark::State& state, const std::shared_ptr<Shape>& shape) {
    size_t round = 0;
    for (auto _ : state) {
        const std::u16string& payload = shape->rounds[round++ % shape->rounds.size()];
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_buffer(
            payload.data(), payload.size() * sizeof(char16_t), pugi::parse_default, pugi::encoding_utf16_le);
        benchmark::DoNotOptimize(result.status);
    }
    state.counters["fonts"] = shape->fonts;
}

void intake(benchmark::State& state, const std::shared_ptr<Shape>& shape) {
    if (!shape->panel) {
        shape->panel = std::make_unique<Panel>();
        for (const std::u16string& payload : shape->rounds) {
            shape->records.push_back(std::make_unique<host::WireMessage>(fontsInfoResponse(payload)));
            shape->panel->route(*shape->records.back());
        }
    }
    size_t round = 0;
    for (auto _ : state)
        shape->panel->route(*shape->records[round++ % shape->records.size()]);
    state.counters["fonts"] = shape->fonts;
}

void registerShape(Shape shape) {
    const auto shared = std::make_shared<Shape>(std::move(shape));
    whenDone([shared] { shared->panel.reset(); });
    benchmark::RegisterBenchmark(("plain_parse/" + shared->name).c_str(), plainParse, shared)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("intake/" + shared->name).c_str(), intake, shared)
        ->Unit(benchmark::kMillisecond);
    addRatio({"intake / plain parse, " + shared->name, "intake/" + shared->name,
              "plain_parse/" + shared->name, 1, 1, shared->name == "10000_in_families_of_10" ? 1.5 : 0});
}

Shape flatShape(const std::string& name, int fonts, Families families) {
    return {name, fonts, {flatList(fonts, families, 0), flatList(fonts, families, 1)}};
}

Shape nestedShape(const std::string& name, int fonts) {
    return {name, fonts, {nestedList(fonts, 0), nestedList(fonts, 1)}};
}

const bool registered = [] {
    // The worker of each loaded panel would only find no UI to update; it is kept asleep.
    setenv("GLYPHDECK_WORKER_PERIOD_MS", "3600000", 1);
    registerShape(flatShape("10000_in_families_of_10", 10000, Families::OfTen));
    registerShape(flatShape("50000_in_families_of_10", 50000, Families::OfTen));
    registerShape(flatShape("10000_in_one_family", 10000, Families::One));
    registerShape(nestedShape("2000_nested", 2000));
    registerShape(nestedShape("20000_nested", 20000));
    addRatio({"per font, intake of 50000 / intake of 10000", "intake/50000_in_families_of_10",
              "intake/10000_in_families_of_10", 50000, 10000, 1.15});
    // The parse alone, for what the machine's memory does to the larger list.
    addRatio({"per font, plain parse of 50000 / of 10000", "plain_parse/50000_in_families_of_10",
              "plain_parse/10000_in_families_of_10", 50000, 10000});
    addRatio({"intake, 10000 in one family / in families of 10", "intake/10000_in_one_family",
              "intake/10000_in_families_of_10", 1, 1, 1.5});
    addRatio({"per font, intake of 20000 nested / 2000 nested", "intake/20000_nested", "intake/2000_nested",
              20000, 2000, 1.15});
    return true;
}();

}  // namespace
}  // namespace glyphdeck::bench
