#include "EsiEncoding.h"

#include "EsiError.h"
#include "EsiReading.h"

#include <glib.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

namespace {

// How the first bytes tell a UTF-16 or UTF-32 document (XML 1.0, appendix F): a byte order
// mark, or, without one, the "<" that a document begins with, in its width and byte order.
struct Layout {
    std::string start;
    const char* encoding;
    size_t markBytes; // to skip
};

const std::string kUtf8Mark = "\xEF\xBB\xBF";
const std::string kEbcdicStart = "\x4C\x6F\xA7\x94"; // "<?xm" in every EBCDIC code page
const Layout kWideLayouts[] = {
    {std::string("\xFF\xFE\0\0", 4), "UTF-32LE", 4}, {std::string("\0\0\xFE\xFF", 4), "UTF-32BE", 4},
    {"\xFF\xFE", "UTF-16LE", 2},                     {"\xFE\xFF", "UTF-16BE", 2},
    {std::string("<\0\0\0", 4), "UTF-32LE", 0},      {std::string("\0\0\0<", 4), "UTF-32BE", 0},
    {std::string("<\0", 2), "UTF-16LE", 0},          {std::string("\0<", 2), "UTF-16BE", 0},
};

bool startsWith(const std::string& text, const std::string& prefix)
{
    return text.compare(0, prefix.size(), prefix) == 0;
}

const Layout* wideLayoutOf(const std::string& bytes)
{
    for (const Layout& layout : kWideLayouts)
        if (startsWith(bytes, layout.start)) return &layout;
    return nullptr;
}

bool isUtf8Name(const std::string& encoding)
{
    const std::string name = upperCase(encoding);
    return name == "UTF-8" || name == "UTF8";
}

// The names that a document in this UTF-16 or UTF-32 layout may declare.
bool namesWidthOf(const std::string& encoding, const std::string& layout)
{
    const std::string name = upperCase(encoding);
    if (startsWith(layout, "UTF-16"))
        return startsWith(name, "UTF-16") || name == "UCS-2" || name == "ISO-10646-UCS-2" || name == "UNICODE";
    return startsWith(name, "UTF-32") || name == "UCS-4" || name == "ISO-10646-UCS-4";
}

bool isWideName(const std::string& encoding)
{
    return namesWidthOf(encoding, "UTF-16") || namesWidthOf(encoding, "UTF-32");
}

// The encoding that the XML declaration at the start names, empty when there is none.
std::string declaredEncoding(const std::string& text)
{
    if (!startsWith(text, "<?xml") || text.size() < 6 || !std::isspace(static_cast<unsigned char>(text[5])))
        return std::string();
    const std::string declaration = text.substr(0, text.find("?>"));
    size_t at = declaration.find("encoding");
    if (at == std::string::npos) return std::string();
    at = declaration.find_first_not_of(" \t\r\n", at + 8);
    if (at == std::string::npos || declaration[at] != '=') return std::string();
    at = declaration.find_first_not_of(" \t\r\n", at + 1);
    if (at == std::string::npos || (declaration[at] != '"' && declaration[at] != '\'')) return std::string();
    const size_t end = declaration.find(declaration[at], at + 1);
    return end == std::string::npos ? std::string() : declaration.substr(at + 1, end - at - 1);
}

std::string quotedName(const std::string& encoding) { return "\"" + excerpt(encoding) + "\""; }

EsiError notInEncoding(const std::string& name, const std::string& encoding, const std::string& readSoFar)
{
    const auto line = std::count(readSoFar.begin(), readSoFar.end(), '\n') + 1;
    return EsiError(name + ": line " + std::to_string(line) + " holds bytes that are no character of the encoding " +
                    quotedName(encoding));
}

EsiError contradicted(const std::string& name, const std::string& encoding, const std::string& written)
{
    return EsiError(name + ": declares the encoding " + quotedName(encoding) + " but is written in " + written);
}

// The bytes in UTF-8, converted a piece at a time, so that only the result grows.
std::string converted(const std::string& name, const char* bytes, size_t size, const std::string& encoding)
{
    const GIConv converter = g_iconv_open("UTF-8", encoding.c_str());
    if (converter == reinterpret_cast<GIConv>(-1))
        throw EsiError(name + ": the encoding " + quotedName(encoding) + " is not supported");
    std::string text;
    text.reserve(size + size / 4);
    char* in = const_cast<char*>(bytes);
    gsize inLeft = size;
    char piece[64 * 1024];
    while (inLeft > 0) {
        char* out = piece;
        gsize outLeft = sizeof piece;
        const gsize result = g_iconv(converter, &in, &inLeft, &out, &outLeft);
        text.append(piece, static_cast<size_t>(out - piece));
        if (result == static_cast<gsize>(-1) && errno != E2BIG) {
            g_iconv_close(converter);
            throw notInEncoding(name, encoding, text);
        }
    }
    g_iconv_close(converter);
    return text;
}

// A zero byte is a character of UTF-8 that XML does not allow: the parser refuses it.
void checkUtf8(const std::string& name, const std::string& text)
{
    const char* at = text.data();
    const char* const end = text.data() + text.size();
    const gchar* stop = nullptr;
    while (!g_utf8_validate_len(at, static_cast<gsize>(end - at), &stop)) {
        if (*stop != '\0') throw notInEncoding(name, "UTF-8", std::string(text.data(), stop));
        at = stop + 1;
    }
}

std::string wideText(const std::string& name, const std::string& bytes, const Layout& layout)
{
    std::string text =
        converted(name, bytes.data() + layout.markBytes, bytes.size() - layout.markBytes, layout.encoding);
    const std::string declared = declaredEncoding(text);
    if (!declared.empty() && !namesWidthOf(declared, layout.encoding))
        throw contradicted(name, declared, layout.encoding);
    return text;
}

// The declaration's characters are alike in every EBCDIC code page; the rest needs the page
// that it names.
std::string ebcdicText(const std::string& name, const std::string& bytes)
{
    const size_t declarationEnd = bytes.find('\x6E'); // ">"
    const std::string declaration = declarationEnd == std::string::npos
                                        ? std::string()
                                        : converted(name, bytes.data(), declarationEnd + 1, "IBM037");
    const std::string declared = declaredEncoding(declaration);
    if (declared.empty()) throw EsiError(name + ": written in EBCDIC without naming its code page");
    std::string text = converted(name, bytes.data(), bytes.size(), declared);
    if (!startsWith(text, "<?xml")) throw contradicted(name, declared, "EBCDIC");
    return text;
}

} // namespace

std::string esiTextInUtf8(const std::string& name, std::string bytes)
{
    if (const Layout* wide = wideLayoutOf(bytes)) return wideText(name, bytes, *wide);
    if (startsWith(bytes, kEbcdicStart)) return ebcdicText(name, bytes);

    const bool utf8Mark = startsWith(bytes, kUtf8Mark);
    if (utf8Mark) bytes.erase(0, kUtf8Mark.size());
    const std::string declared = declaredEncoding(bytes);
    if (declared.empty() || isUtf8Name(declared)) {
        checkUtf8(name, bytes);
        return bytes;
    }
    if (utf8Mark) throw contradicted(name, declared, "UTF-8 (it begins with a UTF-8 byte order mark)");
    if (isWideName(declared)) throw contradicted(name, declared, "an encoding of single bytes");
    std::string text = converted(name, bytes.data(), bytes.size(), declared);
    // The declaration, read as ASCII, must read the same in the encoding it names.
    if (!startsWith(text, "<?xml")) throw contradicted(name, declared, "another encoding");
    return text;
}
