// The XML text of a small element tree, in ASCII as the builder's files hold it. Dictionaries
// are made as such text: written to the sdo file as it stands, or appended to a document in
// one go, where a dictionary of thousands of objects built node by node would cost two nodes
// and two strings per element (parsed from text, each element is one node that holds its
// text: read it with text() or child_value(), not first_child()).
#pragma once

#include <pugixml.hpp>

#include <string>

class XmlFragment {
public:
    // Room for the text that is usually collected before it is handed on.
    static constexpr size_t kReservedBytes = 128 * 1024;

    XmlFragment();

    void open(const char* name);
    void close(const char* name);
    // <name>text</name>, or <name/> for an empty text; the text is UTF-8.
    void element(const char* name, const std::string& text);

    size_t size() const { return xml_.size(); }
    const std::string& text() const { return xml_; }
    void clear() { xml_.clear(); }

private:
    std::string xml_;
};

// Parses whole elements of XML text and appends them as children of parent.
void appendXmlText(pugi::xml_node parent, const std::string& xml);
