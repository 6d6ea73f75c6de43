// The XML text of a small element tree, appended to a document in one go. A dictionary of
// thousands of objects built node by node costs two nodes and two strings per element;
// parsed from text, each element is one node that holds its text (read it with text() or
// child_value(), not first_child()).
#pragma once

#include <pugixml.hpp>

#include <string>

class XmlFragment {
public:
    // Room for the text that is usually collected before a flush.
    static constexpr size_t kReservedBytes = 128 * 1024;

    XmlFragment();

    void open(const char* name);
    void close(const char* name);
    // <name>text</name>, or <name/> for an empty text.
    void element(const char* name, const std::string& text);

    size_t size() const { return xml_.size(); }

    // Appends the elements written so far as children of parent and starts over.
    void flushTo(pugi::xml_node parent);

private:
    std::string xml_;
};
