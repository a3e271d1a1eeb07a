// An ordered map of texts, keys in plain code-unit order: what XML reads and analytics parameters use.
#pragma once

#include <map>
#include <string>

namespace glyphdeck {

using TextMap = std::map<std::u16string, std::u16string>;

}  // namespace glyphdeck
