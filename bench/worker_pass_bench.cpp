// The worker's pass over a large change (1,000 families of ten fonts each) beside one serialisation
// of the payload it sends into storage already grown to its size, and the time "ShuttingDown" takes
// with the default period.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <thread>

#include "bench_run.h"
#include "manager_test_access.h"
#include "panel/font_model.h"
#include "panel/serifon_message_manager.h"
#include "runtime/text_utils.h"
#include "runtime/xml_document.h"

namespace glyphdeck {
namespace {

constexpr int kFamilies = 1000;
constexpr int kFontsPerFamily = 10;

// The host as the pass meets it: every send answered at once. The last payload is kept so the plain
// serialisation can start from the same document.
std::u16string lastPayload;

const char16_t* keepPayload(const HostMessage* message, AnswerFreeFn*) {
    lastPayload = message->payload;
    return nullptr;
}

const char16_t* answerNothing(const HostMessage*, AnswerFreeFn*) {
    return nullptr;
}

void fillStore(FontFamilyStore& store) {
    for (int f = 0; f < kFamilies; ++f) {
        FontFamily family;
        family.familyName = u"Family " + intToWString(f) + (f % 7 == 0 ? u" & Co" : u"");
        family.nonLocalizedName = family.familyName;
        family.familyURL = u"https://kernwell.example/fonts/family-" + intToWString(f) + u"?ref=panel&v=2";
        for (int n = 0; n < kFontsPerFamily; ++n) {
            Font font;
            font.id = u"font-" + intToWString(f) + u"-" + intToWString(n);
            font.fullName = family.familyName + u" Style " + intToWString(n);
            font.status = (f % 10 == 0 && n == 0) ? u"downloading" : u"activated";
            font.variationName = u"Style " + intToWString(n);
            font.sortOrder = intToWString((n * 7) % kFontsPerFamily);
            font.owner = u"owner-" + intToWString(f % 3);
            font.installState = u"installed";
            font.installStateUpdatedAt = u"2026-12-01T10:00:00Z";
            font.expiredAt = u"2027-12-01T10:00:00Z";
            font.syncFontId = u"sync-" + intToWString(f * kFontsPerFamily + n);
            font.familyWebId = u"web-" + intToWString(f);
            font.fvd = u"n" + intToWString(n % 9 + 1);
            updateFont(family, font);
        }
        storeFontFamily(store, &family);
    }
}

void markAllUpdated(FontFamilyStore& store) {
    for (auto& [name, family] : store)
        family.updated = true;
}

// A manager in the Synced state with a registered, initialised UI module.
void startSynced(SerifonMessageManager& manager, HostSendFn send) {
    const HostInterface host{nullptr, send, nullptr, nullptr, nullptr};
    manager.wire(
        u"<CommandLineArguments><appletID>Glyphdeck_BL</appletID>"
        u"<appletVersion>1.0</appletVersion></CommandLineArguments>",
        &host);
    internals(manager).view.uiInstanceIds = {u"ui-1"};
    internals(manager).view.uiInitialized = true;
    internals(manager).session.syncOff = false;
    internals(manager).view.waitingForFontsInfo = false;
    PanelTexts texts;
    texts.fontSyncingOneFontText = u"Activating @#num@# font...";
    texts.fontSyncingText = u"Activating @#num@# fonts...";
    manager.publishTexts(std::move(texts));
}

// What the worker does in its pass once a font message changed every family: the state evaluation
// and the synced screen's message.
void BM_WorkerPassSyncedScreen(benchmark::State& state) {
    SerifonMessageManager manager;
    startSynced(manager, &answerNothing);
    fillStore(internals(manager).fontFamilies);
    for (auto _ : state) {
        state.PauseTiming();
        markAllUpdated(internals(manager).fontFamilies);
        state.ResumeTiming();
        platform::ScopedLock guard(manager.messengerLock);
        manager.getGlyphdeckState();
        manager.updateFontView(internals(manager).fontFamilies);
    }
}
BENCHMARK(BM_WorkerPassSyncedScreen)->Unit(benchmark::kMillisecond);

// The same payload, already a document, written out the way every payload is, into warm storage.
void BM_PlainSerialisationOfThePayload(benchmark::State& state) {
    SerifonMessageManager manager;
    startSynced(manager, &keepPayload);
    fillStore(internals(manager).fontFamilies);
    markAllUpdated(internals(manager).fontFamilies);
    {
        platform::ScopedLock guard(manager.messengerLock);
        manager.getGlyphdeckState();
        manager.updateFontView(internals(manager).fontFamilies);
    }
    XmlDocument document;
    if (!document.loadXml(lastPayload)) {
        state.SkipWithError("the pass sent no parsable payload");
        return;
    }
    std::u16string out;
    out.reserve(lastPayload.size());
    for (auto _ : state) {
        document.toXmlString(out);
        benchmark::DoNotOptimize(out.data());
    }
    if (out != lastPayload)
        state.SkipWithError("the document does not write the pass's payload");
    state.counters["payload_chars"] = static_cast<double>(out.size());
}
BENCHMARK(BM_PlainSerialisationOfThePayload)->Unit(benchmark::kMillisecond);

const bool registered = [] {
    bench::addRatio({"worker pass / warm serialisation of its payload", "BM_WorkerPassSyncedScreen",
                     "BM_PlainSerialisationOfThePayload", 1, 1, 2.5});
    return true;
}();

// From "ShuttingDown" arriving to its answer, while the worker sleeps its default 1000 ms period.
void BM_ShuttingDownWithDefaultPeriod(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto manager = std::make_unique<SerifonMessageManager>(WorkerTiming{});
        internals(*manager).globalMessageHandler->start();
        while (internals(*manager).globalMessageHandler->getRunState() != GlobalMessageHandler::Running)
            std::this_thread::yield();
        state.ResumeTiming();
        benchmark::DoNotOptimize(manager->ShuttingDown(u"").status);
        state.PauseTiming();
        manager.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ShuttingDownWithDefaultPeriod)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
}  // namespace glyphdeck
