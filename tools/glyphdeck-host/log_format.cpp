#include "glyphdeck-host/log_format.h"

namespace glyphdeck::host {

void formatLogText(std::u16string& text, const char16_t* format, std::va_list arguments) {
    text.clear();
    if (format == nullptr)
        return;
    for (const char16_t* at = format; *at != u'\0'; ++at) {
        if (*at != u'%') {
            text += *at;
            continue;
        }
        const char16_t conversion = at[1];
        if (conversion == u's') {
            const char16_t* value = va_arg(arguments, const char16_t*);
            text += value != nullptr ? value : u"(null)";
        } else if (conversion == u'd') {
            const int value = va_arg(arguments, int);
            const std::string digits = std::to_string(value);
            text.append(digits.begin(), digits.end());
        } else if (conversion == u'%') {
            text += u'%';
        } else {
            // Copied as is; a lone percent at the very end stays a percent.
            text += u'%';
            if (conversion == u'\0')
                break;
            text += conversion;
        }
        ++at;
    }
}

}  // namespace glyphdeck::host
