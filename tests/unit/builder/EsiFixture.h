// Small ESI documents for the builder tests: a device per model row with just enough
// description to be matched, and room for the part a test is about.
#pragma once

#include "BuildParent.h"
#include "NetworkInfo.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

constexpr const char* kOurVendor = "#x544D4C";

// An EtherCATInfo document with this vendor Id and these Device elements.
std::string esiDocument(const std::string& devices, const std::string& vendorId = kOurVendor);

// A Device that matches the row: Type with the row's product code and revision, Name, body.
std::string deviceOf(int row, const std::string& body = std::string());

// A Device with any identity (for revision mismatches and foreign devices).
std::string deviceWithIdentity(const std::string& productCode, const std::string& revision, const std::string& body);

// A small description of the row's model: two sync managers per direction kind, an identity
// object with its data type, a device type object.
std::string baselineBody(int row);

// One document per row with the baseline description, named row0.xml to row5.xml.
std::vector<EsiSource> sixModels();

// The Slave of a row in one of the trees.
pugi::xml_node slaveIn(const pugi::xml_document& tree, int row);

// Text of the first node an XPath query gives below node ("" when none).
std::string textAt(const pugi::xml_node& node, const std::string& query);

// Texts of all nodes the query gives, in document order.
std::vector<std::string> textsAt(const pugi::xml_node& node, const std::string& query);

// Element names of the children, in order.
std::vector<std::string> childNames(const pugi::xml_node& node);

// Keeps every message; counts the event-loop turns.
class RecordingParent : public BuildParent {
public:
    void PutMesg(const std::string& text) override { messages.push_back(text); }
    void iterate() override { ++iterations; }

    std::vector<std::string> messages;
    int iterations = 0;
};

// Builds from one document holding these devices and returns the filled trees.
class SingleDocumentBuild {
public:
    explicit SingleDocumentBuild(const std::string& devices) { info.addSource("test.xml", esiDocument(devices)); }
    pugi::xml_node tempupload(int row) const { return slaveIn(info.tempupload(), row); }
    pugi::xml_node sdo(int row) const { return slaveIn(info.sdo(), row); }
    pugi::xml_node pdo(int row) const { return slaveIn(info.pdo(), row); }

    NetworkInfo info;
};

// The object of this index in a row's sdo Slave.
pugi::xml_node sdoObject(const pugi::xml_node& sdoSlave, const std::string& index);
