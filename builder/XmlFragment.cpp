/*
 * Accumulates an XML fragment in a string through open, close and element. Element text is escaped
 * to ASCII, and characters XML cannot carry are dropped. appendXmlText parses such a fragment
 * under a pugixml node with white space kept, and throws std::logic_error when the fragment does
 * not parse.
 */
#include "XmlFragment.h"

#include "XmlCharacters.h"

#include <stdexcept>

namespace {

// Texts keep every character, white space and line ends included.
constexpr unsigned kParseOptions =
    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata | pugi::parse_embed_pcdata;

} // namespace

XmlFragment::XmlFragment() { xml_.reserve(kReservedBytes); }

void XmlFragment::open(const char* name)
{
    xml_ += '<';
    xml_ += name;
    xml_ += '>';
}

void XmlFragment::close(const char* name)
{
    xml_ += "</";
    xml_ += name;
    xml_ += '>';
}

void XmlFragment::element(const char* name, const std::string& text)
{
    const size_t start = xml_.size();
    open(name);
    const size_t textStart = xml_.size();
    appendAsciiCharacterData(xml_, text);
    // Text that was empty, or made only of dropped characters, adds nothing, so the open tag is
    // cut off and the short form is written instead.
    if (xml_.size() > textStart) {
        close(name);
        return;
    }
    // Nothing of the text is left: the short form.
    xml_.resize(start);
    xml_ += '<';
    xml_ += name;
    xml_ += "/>";
}

void appendXmlText(pugi::xml_node parent, const std::string& xml)
{
    if (xml.empty()) return;
    // The error message quotes at most the first 200 characters of the fragment.
    if (!parent.append_buffer(xml.data(), xml.size(), kParseOptions, pugi::encoding_utf8))
        throw std::logic_error("XmlFragment: malformed text " + xml.substr(0, 200));
}
