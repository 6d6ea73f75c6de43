#include "XmlText.h"

namespace {

// Turns each UTF-8 sequence into &#N;. The decoding state survives between write() calls
// because pugixml may split a sequence across two buffers.
class AsciiWriter : public pugi::xml_writer {
public:
    explicit AsciiWriter(std::string& out) : out_(out) {}

    void write(const void* data, size_t size) override
    {
        const auto* bytes = static_cast<const unsigned char*>(data);
        for (size_t i = 0; i < size; ++i) take(bytes[i]);
    }

private:
    void take(unsigned char byte)
    {
        if (pending_ == 0) {
            if (byte < 0x80) {
                out_ += static_cast<char>(byte);
            } else if ((byte & 0xE0) == 0xC0) {
                start(byte & 0x1F, 1);
            } else if ((byte & 0xF0) == 0xE0) {
                start(byte & 0x0F, 2);
            } else if ((byte & 0xF8) == 0xF0) {
                start(byte & 0x07, 3);
            }
            // A stray continuation byte or an invalid lead byte carries no character.
            return;
        }
        if ((byte & 0xC0) != 0x80) { // sequence broken off: start over with this byte
            pending_ = 0;
            take(byte);
            return;
        }
        codePoint_ = (codePoint_ << 6) | (byte & 0x3F);
        if (--pending_ == 0) out_ += "&#" + std::to_string(codePoint_) + ";";
    }

    void start(unsigned long bits, int continuation)
    {
        codePoint_ = bits;
        pending_ = continuation;
    }

    std::string& out_;
    unsigned long codePoint_ = 0;
    int pending_ = 0;
};

} // namespace

std::string xmlToAsciiText(const pugi::xml_node& root)
{
    std::string text;
    AsciiWriter writer(text);
    root.print(writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    return text;
}
