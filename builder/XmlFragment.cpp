#include "XmlFragment.h"

#include <stdexcept>

namespace {

// Texts keep every character, white space and line ends included.
constexpr unsigned kParseOptions =
    (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata | pugi::parse_embed_pcdata;

void appendEscaped(std::string& xml, const std::string& text)
{
    for (const char c : text) {
        switch (c) {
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
            xml += c;
        }
    }
}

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
    if (text.empty()) {
        xml_ += '<';
        xml_ += name;
        xml_ += "/>";
        return;
    }
    open(name);
    appendEscaped(xml_, text);
    close(name);
}

void XmlFragment::flushTo(pugi::xml_node parent)
{
    if (xml_.empty()) return;
    if (!parent.append_buffer(xml_.data(), xml_.size(), kParseOptions, pugi::encoding_utf8))
        throw std::logic_error("XmlFragment: malformed text " + xml_.substr(0, 200));
    xml_.clear();
}
