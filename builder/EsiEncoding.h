// ESI files come in the encoding their XML declaration names: UTF-8 and ISO-8859-1 mostly,
// Windows code pages and UTF-16 from some tools. The builder reads every one as UTF-8,
// converted by GLib before parsing, or refuses the file when it cannot be converted: a
// character is never dropped on the way.
#pragma once

#include <string>

// The document as UTF-8 without a byte order mark. Its encoding comes from a byte order mark,
// from the first bytes of a UTF-16 or UTF-32 document without one, or from the XML
// declaration; a document that names none is UTF-8. Throws EsiError naming the file and the
// encoding for an encoding that cannot be converted, a declaration that contradicts the
// bytes, and bytes that are no character of the encoding.
std::string esiTextInUtf8(const std::string& name, std::string bytes);
