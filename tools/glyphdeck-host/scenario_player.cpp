#include "glyphdeck-host/scenario_player.h"

#include <stdlib.h>

#include <algorithm>
#include <thread>

#include "glyphdeck-host/fake_host.h"
#include "glyphdeck-host/transcript.h"
#include "runtime/utf.h"

namespace glyphdeck::host {
namespace {

constexpr const char* kEventIndent = "    ";

// The length of the longest start of `needle` found in `text`: how near a log line came.
std::size_t nearness(const std::u16string& needle, const std::u16string& text) {
    std::size_t length = 0;
    while (length < needle.size() && text.find(needle.substr(0, length + 1)) != std::u16string::npos)
        ++length;
    return length;
}

void applySettings(const ScenarioSettings& settings, Transcript& transcript) {
    std::string applied;
    if (settings.workerPeriodMs) {
        setenv(kWorkerPeriodVariable, std::to_string(*settings.workerPeriodMs).c_str(), 1);
        applied += std::string(" ") + kWorkerPeriodVariable + "=" + std::to_string(*settings.workerPeriodMs);
    }
    if (settings.retryPeriodMs) {
        setenv(kRetryPeriodVariable, std::to_string(*settings.retryPeriodMs).c_str(), 1);
        applied += std::string(" ") + kRetryPeriodVariable + "=" + std::to_string(*settings.retryPeriodMs);
    }
    if (!applied.empty())
        transcript.line("== settings:" + applied);
}

class Player {
  public:
    Player(FakeHost& host, Transcript& transcript) : host_(host), transcript_(transcript) {}

    void play(const Step& step) {
        std::visit([&](const auto& action) { run(step, action); }, step.action);
    }

    // The checks that hold for every run; made once the library is unloaded.
    PlayResult finish() {
        const AnswerLedger ledger = host_.answerLedger();
        check(Step{}, "every answer the host handed out is released exactly once",
              ledger.outstanding() == 0 && ledger.badReleases == 0,
              std::to_string(ledger.handedOut) + " handed out, " + std::to_string(ledger.released) +
                  " released, " + std::to_string(ledger.badReleases) + " released again or never handed out");
        const auto sent = host_.sent();
        const auto logs = host_.logs();
        const auto nullTexts =
            std::count_if(sent.begin(), sent.end(), [](const auto& m) { return m.hadNullText; }) +
            std::count_if(logs.begin(), logs.end(), [](const auto& l) { return l.hadNullText; });
        check(Step{}, "no message or log line of the library has a null text pointer", nullTexts == 0,
              std::to_string(nullTexts) + " had one");
        return std::move(result_);
    }

  private:
    void announce(const Step& step, const std::string& text) {
        transcript_.line("[" + std::to_string(step.number) + "] " + text);
    }

    void check(const Step& step, const std::string& expected, bool passed, const std::string& found) {
        const std::string label = step.number == 0 ? "[end] " : "[" + std::to_string(step.number) + "] ";
        if (passed) {
            transcript_.line(label + expected + ": PASS");
            ++result_.passed;
            return;
        }
        transcript_.line(label + expected + ": FAIL\n" + kEventIndent + "found: " + found);
        result_.failures.push_back(CheckFailure{step.number, step.line, expected, found});
    }

    void run(const Step& step, const InitializeStep& action) {
        const InitializeOptions& o = action.options;
        announce(step, "initialize " +
                           (o.nullArguments ? std::string("(null arguments)") : toUtf8(action.argumentsXml)) +
                           (o.nullInterface ? " (null host interface)" : "") +
                           (o.nullSend ? " (null send)" : "") + (o.nullLog ? " (null log)" : ""));
        const int result = host_.initialize(action.argumentsXml, action.options);
        transcript_.line(kEventIndent + std::string("= ") + std::to_string(result));
    }

    void run(const Step& step, const RuleStep& action) {
        announce(step, "rule " + describeFilter(action.rule.when) + " answers " +
                           (action.rule.answer ? quoted(*action.rule.answer) : std::string("null")));
        host_.addRule(action.rule);
    }

    void run(const Step& step, const RouteStep& action) {
        const RouteMessage& m = action.message;
        std::string text = "route " + toUtf8(m.receiverType) + "/" + toUtf8(m.receiverId) + " " +
                           toUtf8(m.messageName) + " (v" + std::to_string(m.version) + ")";
        if (!m.payload.empty())
            text += "\n" + std::string(kEventIndent) + "payload: " + printablePayload(m.payload);
        if (!m.nullTexts.empty())
            text += "\n" + std::string(kEventIndent) + "with null text pointers";
        announce(step, text);
        const Answer answer = host_.route(m);
        const std::string got = answer.isNull ? "null" : quoted(answer.text);
        transcript_.line(
            kEventIndent + std::string("answer: ") + got +
            (answer.hadFreeFunction ? " (released with its free function)" : " (no free function)"));
        if (action.expectedAnswer) {
            check(step, "the answer to " + toUtf8(m.messageName) + " is " + quoted(*action.expectedAnswer),
                  !answer.isNull && answer.text == *action.expectedAnswer, got);
        }
    }

    void run(const Step& step, const WaitStep& action) {
        announce(step, "wait " + std::to_string(action.duration.count()) + " ms");
        std::this_thread::sleep_for(action.duration);
    }

    void run(const Step& step, const WaitForStep& action) {
        const std::string what = "waitFor " + describeFilter(action.filter);
        announce(step, what + " (up to " + std::to_string(action.timeout.count()) + " ms)");
        const auto found = host_.waitForSent(action.filter, action.timeout, sentCursor_);
        check(step, what, found.has_value(), "not sent within the timeout; " + closestSent(action.filter));
    }

    void run(const Step& step, const FinalizeStep& action) {
        announce(step, "finalize " + (action.nullText ? std::string("(null text)") : quoted(action.text)));
        const int result = host_.finalize(action.nullText ? nullptr : action.text.c_str());
        transcript_.line(kEventIndent + std::string("= ") + std::to_string(result));
    }

    void run(const Step& step, const ExpectSentStep& action) {
        const auto sent = host_.sent();
        const auto match =
            std::find_if(sent.begin() + static_cast<std::ptrdiff_t>(std::min(sentCursor_, sent.size())),
                         sent.end(), action.filter);
        const bool passed = match != sent.end();
        check(step, "expectSent " + describeFilter(action.filter), passed,
              passed ? "" : closestSent(action.filter));
        if (passed) {
            sentCursor_ = static_cast<std::size_t>(match - sent.begin()) + 1;
            sentCursorStep_ = step.number;
        }
    }

    void run(const Step& step, const ExpectNotSentStep& action) {
        const auto sent = host_.sent();
        const auto match =
            std::find_if(sent.begin() + static_cast<std::ptrdiff_t>(std::min(sentCursor_, sent.size())),
                         sent.end(), action.filter);
        check(step, "expectNotSent " + describeFilter(action.filter), match == sent.end(),
              match == sent.end()
                  ? ""
                  : "it was sent:\n" + describeSent(*match, std::string(kEventIndent) + "  "));
    }

    void run(const Step& step, const ExpectLogStep& action) {
        const auto logs = host_.logs();
        const auto from = logs.begin() + static_cast<std::ptrdiff_t>(std::min(logCursor_, logs.size()));
        const auto match = std::find_if(from, logs.end(), action.filter);
        const bool passed = match != logs.end();
        std::string found;
        if (!passed) {
            const auto closest = std::max_element(from, logs.end(), [&](const LogLine& a, const LogLine& b) {
                return std::pair(action.filter.criteriaMet(a), nearness(action.filter.contains, a.text)) <
                       std::pair(action.filter.criteriaMet(b), nearness(action.filter.contains, b.text));
            });
            if (closest == logs.end()) {
                found = "no log line" + since(logCursorStep_, "line");
            } else if (action.filter.criteriaMet(*closest) == 0 &&
                       nearness(action.filter.contains, closest->text) == 0) {
                found = "none of the " + std::to_string(logs.end() - from) + " log lines" +
                        since(logCursorStep_, "line") + " comes close";
            } else {
                found = "closest: " + describeLog(*closest);
            }
        }
        check(step, "expectLog " + describeFilter(action.filter), passed, found);
        if (passed) {
            logCursor_ = static_cast<std::size_t>(match - logs.begin()) + 1;
            logCursorStep_ = step.number;
        }
    }

    std::string closestSent(const SentFilter& filter) const {
        const auto sent = host_.sent();
        const auto from = sent.begin() + static_cast<std::ptrdiff_t>(std::min(sentCursor_, sent.size()));
        const auto closest =
            std::max_element(from, sent.end(), [&](const SentMessage& a, const SentMessage& b) {
                return filter.criteriaMet(a) < filter.criteriaMet(b);
            });
        if (closest == sent.end())
            return "nothing was sent" + since(sentCursorStep_, "message");
        if (filter.criteriaMet(*closest) == 0) {
            return "none of the " + std::to_string(sent.end() - from) + " messages sent" +
                   since(sentCursorStep_, "message") + " meets any of the criteria";
        }
        return "closest:\n" + describeSent(*closest, std::string(kEventIndent) + "  ");
    }

    static std::string since(std::size_t cursorStep, const std::string& record) {
        return cursorStep == 0 ? ""
                               : " after the " + record + " step " + std::to_string(cursorStep) + " matched";
    }

    FakeHost& host_;
    Transcript& transcript_;
    PlayResult result_;
    // Each expectation looks at the records after the one the previous passing expectation of its
    // kind matched; the step that moved the cursor names it in failures.
    std::size_t sentCursor_ = 0;
    std::size_t sentCursorStep_ = 0;
    std::size_t logCursor_ = 0;
    std::size_t logCursorStep_ = 0;
};

}  // namespace

PlayResult playScenario(const Scenario& scenario, const std::string& libraryPath, std::ostream& out) {
    Transcript transcript(out);
    transcript.line("== scenario " + scenario.file +
                    (scenario.name.empty() ? "" : " (" + scenario.name + ")"));
    applySettings(scenario.settings, transcript);
    transcript.line("== library " + libraryPath);

    FakeHost host(libraryPath);
    host.setObservers({
        .sent = [&](const SentMessage& message) { transcript.line(describeSent(message, kEventIndent)); },
        .logged = [&](const LogLine& line) { transcript.line(kEventIndent + describeLog(line)); },
    });
    Player player(host, transcript);
    for (const Step& step : scenario.steps)
        player.play(step);
    transcript.line("== unload");
    host.unload();
    return player.finish();
}

}  // namespace glyphdeck::host
