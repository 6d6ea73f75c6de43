/*
 * Builds the three network description trees (tempupload, sdo, pdo) from ESI texts. The
 * constructor gives each tree an EcatNetworkInfo root with one empty Slave per row of the model
 * table. addSource converts a text to UTF-8, checks its parse cost, parses it in place, and passes
 * only EtherCATInfo documents to addDocument. addDocument picks, for each row still unfound, the
 * first device whose identity matches that row; matchDevice then runs the writers in a fixed order
 * on that row's Slave in each of the three trees. finish reports the rows that stayed unfound.
 */
#include "NetworkInfo.h"

#include "Dictionary.h"
#include "EsiEncoding.h"
#include "EsiReading.h"
#include "FixedPdoLayout.h"
#include "MemoryBounds.h"
#include "SlaveSettings.h"
#include "SyncManagers.h"
#include "TextFile.h"
#include "XmlFragment.h"

#include <algorithm>
#include <cstring>

namespace {

// Element text stays inside the element node: half the nodes for a large description.
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_embed_pcdata;

// finish puts this once, after the per-row messages, and only when some row is unfound.
const char* const kFolderMessage = "Please put ESI File under ./ESI/";

pugi::xml_node slaveOf(const pugi::xml_document& tree, int row)
{
    pugi::xml_node slave = tree.document_element().child("Slave");
    // The walk counts Slave siblings from the first one, so row 2 is the third Slave; a row past
    // the last Slave gives a null node.
    for (int i = 0; i < row; ++i) slave = slave.next_sibling("Slave");
    return slave;
}

void makeEmptySlaves(pugi::xml_document& tree, int rows)
{
    pugi::xml_node root = tree.append_child("EcatNetworkInfo");
    // Slaves are appended in table order, which is what lets slaveOf find a row's Slave by
    // counting.
    for (int row = 0; row < rows; ++row) root.append_child("Slave");
}

pugi::xml_node firstVendorId(const pugi::xml_document& esi)
{
    // Only the first Vendor/Id in document order counts, and it stands for the vendor of the whole
    // document.
    return findElementBelow(esi, [](const pugi::xml_node& element) { return isChildStep(element, "Vendor", "Id"); });
}

std::vector<pugi::xml_node> devicesOf(const pugi::xml_document& esi)
{
    std::vector<pugi::xml_node> devices;
    forEachElementBelow(esi, [&devices](const pugi::xml_node& element) {
        // The Devices element must sit directly under Descriptions; Device lists anywhere else are
        // passed over.
        if (isChildStep(element, "Devices", "Device") &&
            std::strcmp(element.parent().parent().name(), "Descriptions") == 0)
            devices.push_back(element);
    });
    return devices;
}

// The device's identity: its first Type that carries both a product code and a revision.
pugi::xml_node identityOf(const pugi::xml_node& device)
{
    // A Type without either attribute is skipped; when none qualifies, the null node makes
    // describesRow false.
    for (const pugi::xml_node& type : device.children("Type"))
        if (type.attribute("ProductCode") && type.attribute("RevisionNo")) return type;
    return pugi::xml_node();
}

bool describesRow(const pugi::xml_node& device, const StSlaveIdentify& models, int row)
{
    const pugi::xml_node type = identityOf(device);
    if (!type) return false;
    const int64_t productCode = numberOf(type.attribute("ProductCode"), type);
    const int64_t revision = numberOf(type.attribute("RevisionNo"), type);
    // The product code and the revision must both equal the row's values, so another revision of
    // the same product does not match.
    return productCode == models.ProductCode[row] && revision == models.RevisionNO[row];
}

} // namespace

void NetworkInfo::SdoTreeOutput::write(int row, const std::string& objects)
{
    // child() gives a null node when the row has no Objects element, so the element must exist
    // before any non-empty dictionary text is written here.
    appendXmlText(slaveOf(sdo_, row).child("Objects"), objects);
}

// Binds dictionaries_ to this object's own sdoTree_, which is why copying is deleted: a copy would
// keep a reference into the original.
NetworkInfo::NetworkInfo() : NetworkInfo(sdoTree_) {}

NetworkInfo::NetworkInfo(DictionaryOutput& dictionaries) : dictionaries_(dictionaries)
{
    // All three trees get the same number of empty Slaves before any source is read.
    for (pugi::xml_document* tree : {&tempupload_, &sdo_, &pdo_}) makeEmptySlaves(*tree, models_.cnt);
}

void NetworkInfo::addSource(const std::string& name, std::string text)
{
    // Counts the text as given, before conversion; matchDevice derives the allowance from this
    // total.
    inputBytes_ += text.size();
    text = esiTextInUtf8(name, std::move(text));
    checkParseCost(name, text);
    pugi::xml_document esi;
    const pugi::xml_parse_result parsed =
        esi.load_buffer_inplace(&text[0], text.size(), kParseOptions, pugi::encoding_utf8);
    if (!parsed)
        throw EsiError(name + ": not well-formed XML at line " + std::to_string(lineAtOffset(text, parsed.offset)) + ": " +
                       parsed.description());
    // A well-formed text with any other root is passed over without an error.
    if (std::strcmp(esi.document_element().name(), "EtherCATInfo") != 0) return;
    try {
        addDocument(esi);
    } catch (const EsiError& error) {
        throw EsiError(name + ": " + error.what());
    }
}

void NetworkInfo::addDocument(const pugi::xml_document& esi)
{
    const pugi::xml_node vendorId = firstVendorId(esi);
    if (!vendorId) return;
    const int64_t vendor = numberOf(vendorId);
    bool wanted = false;
    for (int row = 0; row < models_.cnt; ++row)
        wanted = wanted || (!models_.Found[row] && models_.Vendor[row] == vendor);
    if (!wanted) return;

    const std::vector<pugi::xml_node> devices = devicesOf(esi);
    for (int row = 0; row < models_.cnt; ++row) {
        if (models_.Found[row]) continue;
        // The first device in document order wins, and several rows with the same identity can
        // match the same device.
        const auto match = std::find_if(devices.begin(), devices.end(), [&](const pugi::xml_node& device) {
            return describesRow(device, models_, row);
        });
        if (match == devices.end()) continue;
        matchDevice(row, *match);
        // Found is set only after every writer has succeeded.
        models_.Found[row] = 1;
    }
}

void NetworkInfo::matchDevice(int row, const pugi::xml_node& device)
{
    // The cost accumulates over all matched rows, while the allowance grows only with the bytes
    // read so far.
    networkFilesBytes_ += networkFilesCost(device);
    if (networkFilesBytes_ > networkFilesAllowance(inputBytes_))
        throw EsiError(describe(device) + ": the sync managers and PDO lists are too large for the network files");
    MatchedSlave slave{models_,           row, device, slaveOf(tempupload_, row), slaveOf(sdo_, row),
                       slaveOf(pdo_, row), dictionaries_};
    // writeSlaveType sets slave.type, which writeDistributedClocks, writeDomain and
    // writeSyncManagers read, so it must stay before them.
    writeIdentity(slave);
    writeDictionaryHeader(slave);
    writeSlaveType(slave);
    writeDistributedClocks(slave);
    writeDomain(slave);
    writeSyncManagers(slave);
    applyFixedPdoLayout(slave);
    writeDictionary(slave);
}

bool NetworkInfo::allFound() const
{
    return std::all_of(models_.Found.begin(), models_.Found.end(), [](int found) { return found != 0; });
}

int NetworkInfo::finish(BuildParent& parent) const
{
    for (int row = 0; row < models_.cnt; ++row)
        if (!models_.Found[row])
            parent.PutMesg("Failed to find ESI file of Slave" + std::to_string(row) + ":" + models_.Name[row]);
    if (allFound()) return 0;
    parent.PutMesg(kFolderMessage);
    return -1;
}

pugi::xml_node NetworkInfo::sdoSlave(int row) const { return slaveOf(sdo_, row); }

int buildNetworkInfo(const std::vector<EsiSource>& sources, BuildParent& parent, NetworkInfo& info)
{
    for (const EsiSource& source : sources) {
        // The check runs before each source, so the sources after the last match are never
        // converted or parsed, and iterate is called once per source actually added.
        if (info.allFound()) break;
        parent.iterate();
        info.addSource(source.name, source.text);
    }
    return info.finish(parent);
}
