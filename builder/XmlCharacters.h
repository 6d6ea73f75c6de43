// Characters that XML 1.0 cannot carry, raw or as a reference: control codes other than tab,
// line feed and carriage return, surrogates, U+FFFE and U+FFFF. ESI texts can hold them as
// references (&#1;, &#xD800;), and string defaults as bytes; the builder's files leave them
// out, so that every XML reader loads the files.
#pragma once

#include <cstdint>
#include <string>

bool isXmlCharacter(uint32_t code);

// The UTF-8 text without the characters above, and without bytes that are no UTF-8 character.
std::string xmlCharactersOnly(const std::string& utf8);

// Appends the UTF-8 text as XML character data in ASCII, as the builder's files hold it:
// & < > escaped, every character beyond ASCII as a decimal reference (&#252;), the characters
// above left out.
void appendAsciiCharacterData(std::string& xml, const std::string& utf8);
