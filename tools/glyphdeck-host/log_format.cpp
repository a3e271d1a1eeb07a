/*
 * Expands a log format in one pass, copying the plain text between percent signs and taking an
 * argument from the list only for %s and %d.
 */
#include "glyphdeck-host/log_format.h"

#include <algorithm>
#include <string_view>

#include "runtime/utf.h"

namespace glyphdeck::host {

void formatLogText(std::u16string& text, const char16_t* format, std::va_list arguments) {
    text.clear();
    if (format == nullptr)
        return;
    const std::u16string_view pattern(format, unitsBeforeNul(format));
    size_t at = 0;
    while (at < pattern.size()) {
        // With no percent left, npos is cut down to the length, so the rest is copied and the loop
        // ends.
        const size_t percent = std::min(pattern.find(u'%', at), pattern.size());
        text.append(pattern.substr(at, percent - at));
        if (percent == pattern.size())
            break;
        const char16_t conversion = percent + 1 < pattern.size() ? pattern[percent + 1] : u'\0';
        // Skips the percent and its conversion: in "a%d" the percent is at 1 and reading resumes
        // at 3. After a lone final percent this lands one past the end, which the loop condition
        // stops before any substr.
        at = percent + 2;
        if (conversion == u's') {
            const char16_t* value = va_arg(arguments, const char16_t*);
            text.append(value != nullptr ? std::u16string_view(value, unitsBeforeNul(value)) : u"(null)");
        } else if (conversion == u'd') {
            const int value = va_arg(arguments, int);
            const std::string digits = std::to_string(value);
            text.append(digits.begin(), digits.end());
        } else if (conversion == u'%') {
            text += u'%';
        } else {
            // Copied as is; a lone percent at the very end stays a percent.
            text += u'%';
            if (conversion != u'\0')
                text += conversion;
        }
    }
}

}  // namespace glyphdeck::host
