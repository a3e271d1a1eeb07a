#include "glyphdeck-host/answer_rules.h"

#include <algorithm>

namespace glyphdeck::host {

std::optional<std::u16string> AnswerRules::answerFor(const SentMessage& message) const {
    const auto latest = std::find_if(rules_.rbegin(), rules_.rend(),
                                     [&](const AnswerRule& rule) { return rule.when.matches(message); });
    if (latest == rules_.rend())
        return std::nullopt;
    return latest->answer;
}

}  // namespace glyphdeck::host
