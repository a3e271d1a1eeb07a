#include "runtime/text_utils.h"

#include <climits>

namespace glyphdeck {

void escapeXml(std::u16string& text) {
    if (text.find_first_of(u"&\"'<>") == std::u16string::npos)
        return;
    std::u16string escaped;
    escaped.reserve(text.size());
    for (const char16_t c : text) {
        switch (c) {
            case u'&':
                escaped += u"&amp;";
                break;
            case u'"':
                escaped += u"&quot;";
                break;
            case u'\'':
                escaped += u"&apos;";
                break;
            case u'<':
                escaped += u"&lt;";
                break;
            case u'>':
                escaped += u"&gt;";
                break;
            default:
                escaped += c;
        }
    }
    text = std::move(escaped);
}

void replaceAll(std::u16string& text, const std::u16string& token, const std::u16string& value) {
    if (token.empty())
        return;
    size_t pos = 0;
    while ((pos = text.find(token, pos)) != std::u16string::npos) {
        text.replace(pos, token.size(), value);
        pos += value.size();
    }
}

void intToWString(int value, std::u16string& out) {
    out = intToWString(value);
}

std::u16string intToWString(int value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

std::optional<long> readLeadingInteger(std::u16string_view text) {
    size_t i = 0;
    while (i < text.size() && (text[i] == u' ' || (text[i] >= u'\t' && text[i] <= u'\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    if (i == text.size() || text[i] < u'0' || text[i] > u'9')
        return std::nullopt;
    long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i] - u'0';
        // Checked before it could overflow.
        if (value > (LONG_MAX - digit) / 10)
            return negative ? LONG_MIN : LONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

}  // namespace glyphdeck
