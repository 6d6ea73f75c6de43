// The network description builder without files: ESI texts in, the three trees of the
// network description files out. The folder scan of BuildNetWorkInfo and the virtual
// network (which builds its slaves' dictionaries from ESI texts compiled into it) both
// work through this.
//
// Use:
//     NetworkInfo info;
//     const int result = buildNetworkInfo(sources, parent, info); // 0: all six models found
//     pugi::xml_node objects = info.sdoSlave(row).child("Objects");
//
// Each tree has the root EcatNetworkInfo with one Slave per row of the model table, in
// table order; the Slave of a row that no description matched stays empty. The elements
// below an sdo Objects element hold their text themselves: read it with text() or
// child_value() (or XPath), not through first_child().
#pragma once

#include "BuildParent.h"
#include "DictionaryOutput.h"
#include "EsiError.h"
#include "StSlaveIdentify.h"

#include <pugixml.hpp>

#include <string>
#include <vector>

struct EsiSource {
    std::string name; // how messages and errors name the text, such as ./ESI/QX-3110.xml
    std::string text; // the whole ESI document, in any encoding its declaration names
};

class NetworkInfo {
public:
    // The dictionaries go into the sdo tree.
    NetworkInfo();
    // The dictionaries go to this output; each sdo Slave then ends in an empty Objects element.
    explicit NetworkInfo(DictionaryOutput& dictionaries);
    NetworkInfo(const NetworkInfo&) = delete;
    NetworkInfo& operator=(const NetworkInfo&) = delete;

    // Matches the devices of one ESI text to the rows that are not yet found and fills their
    // Slave elements; the first matching device wins. Texts that are no ESI document of a
    // vendor in the table are passed over. Throws EsiError, naming the source, for a text in
    // an encoding that cannot be read, that is not well-formed XML, holds a number or element
    // the builder cannot use, or would make the run's memory outgrow its input.
    void addSource(const std::string& name, std::string text);

    bool allFound() const;

    // The closing messages for rows without a description; 0 when all were found, else -1.
    int finish(BuildParent& parent) const;

    // The model table of this build, with Found and SlaveDc set.
    const StSlaveIdentify& models() const { return models_; }

    const pugi::xml_document& tempupload() const { return tempupload_; }
    const pugi::xml_document& sdo() const { return sdo_; }
    const pugi::xml_document& pdo() const { return pdo_; }

    pugi::xml_node sdoSlave(int row) const;

private:
    // Appends the Object elements to a row's Objects element of the sdo tree.
    class SdoTreeOutput : public DictionaryOutput {
    public:
        explicit SdoTreeOutput(const pugi::xml_document& sdo) : sdo_(sdo) {}

    protected:
        void write(int row, const std::string& objects) override;

    private:
        const pugi::xml_document& sdo_;
    };

    void addDocument(const pugi::xml_document& esi);
    void matchDevice(int row, const pugi::xml_node& device);

    StSlaveIdentify models_;
    pugi::xml_document tempupload_;
    pugi::xml_document sdo_;
    pugi::xml_document pdo_;
    SdoTreeOutput sdoTree_{sdo_};
    DictionaryOutput& dictionaries_;
    size_t inputBytes_ = 0;        // of the sources added so far
    size_t networkFilesBytes_ = 0; // what tempupload and pdo may take for the rows matched so far
};

// Adds the sources in order, one parent.iterate() before each, until all six models are
// found; then puts the closing messages. Returns 0 when all were found, else -1. Throws
// EsiError as NetworkInfo::addSource does.
int buildNetworkInfo(const std::vector<EsiSource>& sources, BuildParent& parent, NetworkInfo& info);
