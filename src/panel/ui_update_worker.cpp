#include "panel/ui_update_worker.h"

#include <cstdlib>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/log.h"

namespace glyphdeck {
namespace {

std::chrono::milliseconds millisecondsFromEnvironment(const char* name, std::chrono::milliseconds fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0)
        return fallback;
    return std::chrono::milliseconds(value);
}

}  // namespace

WorkerTiming WorkerTiming::fromEnvironment() {
    WorkerTiming timing;
    timing.period = millisecondsFromEnvironment("GLYPHDECK_WORKER_PERIOD_MS", timing.period);
    timing.retryPeriod = millisecondsFromEnvironment("GLYPHDECK_RETRY_PERIOD_MS", timing.retryPeriod);
    return timing;
}

GlobalMessageHandler::GlobalMessageHandler(SerifonMessageManager& manager, WorkerTiming timing)
    : manager(manager), timing(timing) {}

GlobalMessageHandler::~GlobalMessageHandler() {
    stop();
}

bool GlobalMessageHandler::start() {
    return threadHandle.start([this] { run(); });
}

void GlobalMessageHandler::stop() {
    runState.store(StopRequested);
    stopSignal.stop();
    threadHandle.join();
}

void GlobalMessageHandler::run() {
    int32_t expected = NotRunning;
    if (!runState.compare_exchange_strong(expected, Running)) {
        // A stop that came before the loop began ends the run here; an active run is left alone.
        if (expected == StopRequested)
            runState.store(NotRunning);
        return;
    }
    do {
        if (manager.updatesAllowed.load()) {
            if (!stopSignal.sleepFor(timing.period))
                break;
        } else {
            logging::panel(logging::kInfo, u"Before Retry Sleep");
            const bool slept = stopSignal.sleepFor(timing.retryPeriod);
            logging::panel(logging::kInfo, u"After Retry Sleep");
            manager.updatesAllowed.store(true);
            if (!slept)
                break;
        }
        runPendingPass();
    } while (runState.load() != StopRequested);
    runState.store(NotRunning);
}

bool GlobalMessageHandler::runPendingPass() {
    if (!manager.updatesAllowed.load() || !updateRequired.exchange(false))
        return false;
    pass();
    return true;
}

void GlobalMessageHandler::pass() {
    logging::panel(logging::kInfo, u"GlobalMessageHandler: Update");
    platform::ScopedLock guard(manager.messengerLock);
    if (!manager.view.fontDataChanged || !manager.getGlyphdeckState())
        return;
    logging::panel(logging::kInfo, u"Updating UI");
    manager.view.fontDataChanged = false;
    logging::panel(logging::kInfo, u"Glyphdeck Previous State : %d",
                   static_cast<int>(manager.view.previousState));
    logging::panel(logging::kInfo, u"Glyphdeck Current State : %d",
                   static_cast<int>(manager.view.currentState));
    if (manager.view.currentState != manager.view.previousState) {
        manager.showScreen(manager.shownState());
        manager.view.previousState = manager.view.currentState;
    }
    if (manager.updatesAllowed.load() && manager.view.lastParseCode != 0) {
        logging::panel(logging::kInfo, u"Updating glyphdeck main view");
        manager.updateFontView(manager.fontFamilies);
    }
}

AnswerResult SerifonMessageManager::ShuttingDown(const std::u16string&) {
    globalMessageHandler->stop();
    return {u"", panel_ids::kSuccess};
}

}  // namespace glyphdeck
