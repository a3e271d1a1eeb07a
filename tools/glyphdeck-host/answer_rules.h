// How the fake host's modules answer the library: an ordered list of rules, the latest added rule
// that matches an outgoing message wins. Not synchronised: the recorder guards it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "glyphdeck-host/record_filters.h"

namespace glyphdeck::host {

struct AnswerRule {
    SentFilter when{};  // as a rule: receiverId, messageName and payloadContains; unset is a wildcard
    std::optional<std::u16string> answer{};  // nullopt: the module answers null
};

class AnswerRules {
  public:
    void add(AnswerRule rule) { rules_.push_back(std::move(rule)); }
    // The answer of the latest added matching rule; null when it answers null or no rule matches.
    std::optional<std::u16string> answerFor(const SentMessage& message) const;

  private:
    std::vector<AnswerRule> rules_;
};

}  // namespace glyphdeck::host
