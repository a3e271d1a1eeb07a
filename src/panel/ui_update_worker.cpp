#include "panel/ui_update_worker.h"

#include <algorithm>
#include <cstdlib>

#include "panel/panel_vocabulary.h"
#include "panel/serifon_message_manager.h"
#include "runtime/host_link.h"
#include "runtime/log.h"

namespace glyphdeck {
namespace {

std::chrono::milliseconds millisecondsFromEnvironment(const char* name, std::chrono::milliseconds fallback) {
    const char* text = std::getenv(name);
    if (text == nullptr || *text == '\0')
        return fallback;
    char* end = nullptr;
    // Out of range, strtoll gives its extreme, which the clamp below brings to the bound.
    const long long value = std::strtoll(text, &end, 10);
    if (*end != '\0')
        return fallback;
    return std::clamp(std::chrono::milliseconds(value), WorkerTiming::kShortest, WorkerTiming::kLongest);
}

}  // namespace

WorkerTiming WorkerTiming::fromEnvironment() {
    WorkerTiming timing;
    timing.period = millisecondsFromEnvironment("GLYPHDECK_WORKER_PERIOD_MS", timing.period);
    timing.retryPeriod = millisecondsFromEnvironment("GLYPHDECK_RETRY_PERIOD_MS", timing.retryPeriod);
    timing.stopWait = millisecondsFromEnvironment("GLYPHDECK_STOP_WAIT_MS", timing.stopWait);
    return timing;
}

GlobalMessageHandler::GlobalMessageHandler(SerifonMessageManager& manager, WorkerTiming timing)
    : manager(manager), timing(std::move(timing)) {}

GlobalMessageHandler::~GlobalMessageHandler() {
    requestStop();
    threadHandle.join();
}

bool GlobalMessageHandler::start() {
    return threadHandle.start([this] { run(); });
}

void GlobalMessageHandler::requestStop() {
    runState.store(StopRequested);
    stopSignal.stop();
}

void GlobalMessageHandler::stop() {
    requestStop();
    if (!threadHandle.joinFor(timing.stopWait))
        logging::panel(logging::kWarning,
                       u"WARN: The UI update worker did not stop within %d ms; it ends once the host call "
                       u"it is in returns",
                       static_cast<int>(timing.stopWait.count()));
}

void GlobalMessageHandler::run() {
    int32_t expected = NotRunning;
    if (!runState.compare_exchange_strong(expected, Running)) {
        // A stop that came before the loop began ends the run here; an active run is left alone.
        if (expected == StopRequested)
            runState.store(NotRunning);
        return;
    }
    // A stop may come while the thread is inside a host call; it makes no further one.
    const HostCallsUntilStop hostCalls(stopSignal);
    do {
        if (manager.areUpdatesAllowed()) {
            if (!stopSignal.sleepFor(timing.period))
                break;
        } else {
            logging::panel(logging::kInfo, u"Before Retry Sleep");
            const bool slept = stopSignal.sleepFor(timing.retryPeriod);
            logging::panel(logging::kInfo, u"After Retry Sleep");
            manager.allowUpdates();
            if (!slept)
                break;
        }
        step(WorkerStep::Turn);
        runPendingPass();
    } while (runState.load() != StopRequested);
    runState.store(NotRunning);
}

bool GlobalMessageHandler::runPendingPass() {
    if (!manager.areUpdatesAllowed() || !updateRequired.exchange(false))
        return false;
    try {
        pass();
    } catch (...) {
        // A pass that fails (memory running out while a large view is built) must not end the
        // worker, nor the host's process with it: marked again, the next turn tries again.
        updateRequired.store(true);
        logging::panel(logging::kWarning, u"WARN: A UI update pass failed; the next pass tries again");
    }
    return true;
}

void GlobalMessageHandler::step(WorkerStep at) const {
    if (timing.stepHook)
        timing.stepHook(at);
}

void GlobalMessageHandler::pass() {
    logging::panel(logging::kInfo, u"GlobalMessageHandler: Update");
    platform::ScopedLock guard(manager.messengerLock);
    manager.runWorkerPass([this] { step(WorkerStep::Pass); });
}

void SerifonMessageManager::runWorkerPass(const std::function<void()>& afterScreenSwitch) {
    if (!view.fontDataChanged || !getGlyphdeckState())
        return;
    logging::panel(logging::kInfo, u"Updating UI");
    view.fontDataChanged = false;
    try {
        logging::panel(logging::kInfo, u"Glyphdeck Previous State : %d", view.previousState);
        logging::panel(logging::kInfo, u"Glyphdeck Current State : %d", view.currentState);
        if (view.currentState != view.previousState) {
            showScreenHoldingLock(shownState());
            view.previousState = view.currentState;
        }
        afterScreenSwitch();
        if (updatesAllowed.load() && view.lastParseCode != ParseCode::NothingParsed) {
            logging::panel(logging::kInfo, u"Updating glyphdeck main view");
            updateFontView(fontFamilies);
        }
    } catch (...) {
        // What this pass did not show, the next one shows.
        view.fontDataChanged = true;
        throw;
    }
}

AnswerResult SerifonMessageManager::ShuttingDown(const std::u16string&) {
    globalMessageHandler->stop();
    return {u"", panel_ids::kSuccess};
}

}  // namespace glyphdeck
