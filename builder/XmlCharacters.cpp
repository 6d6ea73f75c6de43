#include "XmlCharacters.h"

#include <glib.h>

namespace {

// Calls take(code, bytes, length) for every character of the text that XML can carry.
template <class Take>
void forEachXmlCharacter(const std::string& utf8, Take take)
{
    const char* const end = utf8.data() + utf8.size();
    for (const char* at = utf8.data(); at < end;) {
        const auto byte = static_cast<unsigned char>(*at);
        if (byte < 0x80) {
            if (isXmlCharacter(byte)) take(byte, at, 1);
            ++at;
            continue;
        }
        // GLib refuses surrogates and codes beyond U+10FFFF, which the XML parser makes of
        // references such as &#xD800;. Passing over the bytes one by one drops the sequence.
        const gunichar code = g_utf8_get_char_validated(at, end - at);
        if (code == static_cast<gunichar>(-1) || code == static_cast<gunichar>(-2)) {
            ++at;
            continue;
        }
        const char* const next = g_utf8_next_char(at);
        if (isXmlCharacter(code)) take(code, at, static_cast<size_t>(next - at));
        at = next;
    }
}

} // namespace

bool isXmlCharacter(uint32_t code)
{
    if (code < 0x20) return code == '\t' || code == '\n' || code == '\r';
    return code < 0xD800 || (code >= 0xE000 && code <= 0xFFFD) || (code >= 0x10000 && code <= 0x10FFFF);
}

std::string xmlCharactersOnly(const std::string& utf8)
{
    std::string kept;
    kept.reserve(utf8.size());
    forEachXmlCharacter(utf8, [&kept](uint32_t, const char* bytes, size_t length) { kept.append(bytes, length); });
    return kept;
}

void appendAsciiCharacterData(std::string& xml, const std::string& utf8)
{
    forEachXmlCharacter(utf8, [&xml](uint32_t code, const char* bytes, size_t) {
        switch (code) {
        case '&':
            xml += "&amp;";
            break;
        case '<':
            xml += "&lt;";
            break;
        case '>':
            xml += "&gt;";
            break;
        default:
            if (code < 0x80)
                xml += *bytes;
            else
                xml += "&#" + std::to_string(code) + ";";
        }
    });
}
