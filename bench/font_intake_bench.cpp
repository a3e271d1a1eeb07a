// The cost of taking in a font list response, per font, beside the cost of only parsing the same
// payload: the intake parses once, serialises the font list once for its log line and reads the
// fonts into the store, so it is measured against what one parse costs on its own.
//
// With glibc's default settings, blocks over 32 MiB (the parser's buffer and the log text of the
// 50,000-font list) are mapped afresh and faulted in on every iteration, which the plain parse shows
// as much as the intake. To see the cost of the work alone, run with
// GLIBC_TUNABLES=glibc.malloc.mmap_threshold=4294967296:glibc.malloc.trim_threshold=17179869184
#include <benchmark/benchmark.h>

#include <chrono>
#include <pugixml.hpp>
#include <string>

#include "panel/font_model.h"
#include "panel/serifon_message_manager.h"
#include "runtime/host_link.h"
#include "runtime/text_utils.h"

namespace glyphdeck {
namespace {

const char16_t* sendNothing(const HostMessage*, AnswerFreeFn*) {
    return nullptr;
}

// The call is made, nothing is formatted: the cost of logging is the call alone.
void logNothing(int, const char16_t*, const char16_t*, const char16_t*, const char16_t*, const char16_t*,
                ...) {}

// A font as the agent describes it: every property, and names in two locales.
std::u16string fontElement(int index) {
    const std::u16string n = intToWString(index);
    const std::u16string family = intToWString(index / 10);
    const char16_t* status = index % 50 == 7 ? u"downloading" : index % 97 == 3 ? u"conflict" : u"activated";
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
           u"</fullName><familyName>\u660E\u9AD4 " + family +
           u"</familyName></locale></locales></i18n></properties></font>";
}

std::u16string fontsInfoResponse(int fonts) {
    std::u16string payload =
        u"<response><requestId>{0D4F5C1E-2B7A-4E8C-9F10-3A6B5C7D8E9F}</requestId><fontsInfo>";
    for (int i = 0; i < fonts; ++i)
        payload += fontElement(i);
    return payload + u"</fontsInfo></response>";
}

void setPerFontCounters(benchmark::State& state, int fonts) {
    state.SetItemsProcessed(state.iterations() * fonts);
    state.counters["per_font"] =
        benchmark::Counter(static_cast<double>(fonts),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_PlainParse(benchmark::State& state) {
    const int fonts = static_cast<int>(state.range(0));
    const std::u16string payload = fontsInfoResponse(fonts);
    for (auto _ : state) {
        pugi::xml_document document;
        const pugi::xml_parse_result result = document.load_buffer(
            payload.data(), payload.size() * sizeof(char16_t), pugi::parse_default, pugi::encoding_utf16_le);
        benchmark::DoNotOptimize(result);
    }
    setPerFontCounters(state, fonts);
}

void BM_FontsInfoResponseIntake(benchmark::State& state) {
    const int fonts = static_cast<int>(state.range(0));
    const std::u16string payload = fontsInfoResponse(fonts);
    const HostInterface host{nullptr, &sendNothing, &logNothing, nullptr, nullptr};
    SerifonMessageManager manager(
        WorkerTiming{std::chrono::milliseconds(1000), std::chrono::milliseconds(4000)});
    manager.AppletMessageManager::initialize(u"<CommandLineArguments/>", &host);
    setHostLog(&logNothing);
    manager.locale = u"ja_JP";
    for (auto _ : state) {
        state.PauseTiming();
        manager.fontFamilies.clear();
        state.ResumeTiming();
        const AnswerResult answer = manager.FontsInfoResponse(payload);
        benchmark::DoNotOptimize(answer.status);
    }
    setPerFontCounters(state, fonts);
    setHostLog(nullptr);
}

BENCHMARK(BM_PlainParse)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FontsInfoResponseIntake)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace glyphdeck
