/*
 * Turns element names and wide text into markup appended directly to the caller's string, which
 * the writer holds by reference and which must outlive it. Nesting is not tracked, so the caller
 * pairs each open with its close. Names are copied as they are and only element text goes through
 * the escaping in appendXmlText.
 */
#include "runtime/xml_text_writer.h"

#include "runtime/utf.h"

namespace glyphdeck {

XmlTextWriter::XmlTextWriter(std::u16string& out) : out_(out) {
    out_.clear();
    out_ += u"<?xml version=\"1.0\"?>";
}

void XmlTextWriter::open(std::string_view name) {
    out_ += u'<';
    appendName(name);
    out_ += u'>';
}

void XmlTextWriter::close(std::string_view name) {
    out_ += u"</";
    appendName(name);
    out_ += u'>';
}

void XmlTextWriter::element(std::string_view name, std::u16string_view text) {
    open(name);
    appendXmlText(out_, text);
    close(name);
}

void XmlTextWriter::appendName(std::string_view name) {
    appendAscii(out_, name);
}

void appendXmlText(std::u16string& out, std::u16string_view text) {
    size_t run = 0;  // start of the units not yet written, which need no escaping
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // Most units are letters and digits past '>', the last character that needs care.
        if (unit > u'>' && !isSurrogate(unit))
            continue;
        if (unit >= u' ' && unit != u'&' && unit != u'<' && unit != u'>' && unit < 0xD800)
            continue;
        if (unit == u'\t' || unit == u'\n' || unit == u'\r')
            continue;
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            ++i;
            continue;
        }
        // Flushes the plain units before this one, so "a<b" is written as "a", then the entity,
        // and "b" by the append after the loop. For a NUL this flush is the last output.
        out.append(text.substr(run, i - run));
        run = i + 1;
        if (unit == u'\0')
            return;
        if (unit == u'&') {
            out += u"&amp;";
        } else if (unit == u'<') {
            out += u"&lt;";
        } else if (unit == u'>') {
            out += u"&gt;";
        } else if (unit < u' ') {
            out += u"&#";
            // Two digits are enough because the unit is below 32: 0x1F gives "31" and 0x01 gives
            // "01".
            out += static_cast<char16_t>(u'0' + unit / 10);
            out += static_cast<char16_t>(u'0' + unit % 10);
            out += u';';
        } else {
            out += u'\uFFFD';
        }
    }
    out.append(text.substr(run));
}

}  // namespace glyphdeck
