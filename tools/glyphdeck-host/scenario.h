// A scenario as read from its file: the worker timing to set before the library loads and the steps
// to play in order, each with its number and the line it was written on. Plain values.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "glyphdeck-host/answer_rules.h"
#include "glyphdeck-host/fake_host.h"
#include "glyphdeck-host/record_filters.h"
#include "glyphdeck-host/wire_message.h"

namespace glyphdeck::host {

inline constexpr const char* kWorkerPeriodVariable = "GLYPHDECK_WORKER_PERIOD_MS";
inline constexpr const char* kRetryPeriodVariable = "GLYPHDECK_RETRY_PERIOD_MS";

struct ScenarioSettings {
    std::optional<int> workerPeriodMs{};
    std::optional<int> retryPeriodMs{};
};

struct InitializeStep {
    std::u16string argumentsXml{};
    InitializeOptions options{};
};
struct RuleStep {
    AnswerRule rule{};
};
struct RouteStep {
    RouteMessage message{};
    std::optional<std::u16string> expectedAnswer{};
};
struct WaitStep {
    std::chrono::milliseconds duration{};
};
struct WaitForStep {
    SentFilter filter{};
    std::chrono::milliseconds timeout{};
};
struct FinalizeStep {
    std::u16string text{};
    bool nullText = false;
};
struct ExpectSentStep {
    SentFilter filter{};
};
struct ExpectNotSentStep {
    SentFilter filter{};
};
struct ExpectLogStep {
    LogFilter filter{};
};

using StepAction = std::variant<InitializeStep, RuleStep, RouteStep, WaitStep, WaitForStep, FinalizeStep,
                                ExpectSentStep, ExpectNotSentStep, ExpectLogStep>;

struct Step {
    std::size_t number = 0;  // from 1, in file order
    int line = 0;            // 0 when unknown
    StepAction action{};
};

struct Scenario {
    std::string file{};
    std::string name{};
    ScenarioSettings settings{};
    std::vector<Step> steps{};
};

}  // namespace glyphdeck::host
