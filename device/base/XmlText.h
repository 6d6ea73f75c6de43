// XML files that the programs write: no declaration, no white space between elements,
// ASCII only, every other character as a numeric character reference.
#pragma once

#include <pugixml.hpp>

#include <string>

std::string xmlToAsciiText(const pugi::xml_node& root);
