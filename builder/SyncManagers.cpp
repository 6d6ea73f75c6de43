/*
 * Writes one SyncManager element to tempupload for each Sm element of the device, numbered by its
 * position. The kind is looked up from the Sm element's text, and the kind decides the direction
 * and whether PDOs are copied. The first process-data sync manager of each direction also receives
 * that direction's unassigned PDOs. Through it, every PDO of that direction goes into the pdo
 * Slave once. Stepper slave types get sync managers without any PDOs.
 */
#include "SyncManagers.h"

#include "EsiReading.h"
#include "NumberText.h"

#include <cstring>
#include <string>

namespace {

struct SmKind {
    const char* text;
    SmDirection direction;
    bool processData;
    const char* pdoList;    // the device's PDO children of this direction
    const char* pdoElement; // what the network files call them
};

// Kinds are found by an exact, case-sensitive match on the Sm text.
const SmKind kSmKinds[] = {
    {"MBoxOut", SM_DIR_OUTPUT, false, "", ""},
    {"MBoxIn", SM_DIR_INPUT, false, "", ""},
    {"Outputs", SM_DIR_OUTPUT, true, "RxPdo", "RxPDO"},
    {"Inputs", SM_DIR_INPUT, true, "TxPdo", "TxPDO"},
};

// An unknown text gets direction 0 and no PDOs, but it still takes its position number.
const SmKind kOtherKind = {"", SM_DIR_INVALID, false, "", ""};

const SmKind& kindOf(const char* text)
{
    for (const SmKind& kind : kSmKinds)
        if (std::strcmp(kind.text, text) == 0) return kind;
    return kOtherKind;
}

bool isSet(const pugi::xml_attribute& flag)
{
    const std::string value = flag.value();
    // Only these three spellings count as set, so values such as "True" are false.
    return value == "true" || value == "TRUE" || value == "1";
}

struct PdoAssignment {
    bool assigned = false;
    int64_t sm = 0;
    bool mandatory = false;
    bool fixed = false;
};

PdoAssignment assignmentOf(const pugi::xml_node& pdo)
{
    PdoAssignment assignment;
    if (const pugi::xml_attribute sm = pdo.attribute("Sm")) {
        assignment.assigned = true;
        assignment.sm = int_(sm.value());
    }
    assignment.mandatory = isSet(pdo.attribute("Mandatory"));
    assignment.fixed = isSet(pdo.attribute("Fixed"));
    return assignment;
}

const char* textOr(const pugi::xml_node& element, const char* missing)
{
    return element ? element.text().get() : missing;
}

// The two files differ in a few details: pdo reads the sub-index as a number, lists the
// excluded PDOs and leaves out a missing data type.
enum class NetworkFile { tempupload, pdo };

void appendEntry(pugi::xml_node out, const pugi::xml_node& entry, NetworkFile file)
{
    // The index is read as a number and written in decimal; a PDO or entry without one gets no
    // Index element.
    if (const pugi::xml_node index = entry.child("Index")) appendText(out, "Index", std::to_string(numberOf(index)));
    appendText(out, "Name", textOr(entry.child("Name"), "-----"));
    const pugi::xml_node subIndex = entry.child("SubIndex");
    // A missing SubIndex gives "0" in both files; otherwise tempupload keeps the text as written,
    // while pdo writes the decimal number.
    if (!subIndex)
        appendText(out, "SubIndex", "0");
    else
        appendText(out, "SubIndex",
                   file == NetworkFile::pdo ? std::to_string(numberOf(subIndex)) : subIndex.text().get());
    if (const pugi::xml_node bitLen = entry.child("BitLen")) appendText(out, "BitLen", bitLen.text().get());
    const pugi::xml_node dataType = entry.child("DataType");
    // In tempupload a missing DataType still yields an element, with the empty text of the null
    // node.
    if (dataType || file == NetworkFile::tempupload) appendText(out, "DataType", dataType.text().get());
}

void appendPdo(pugi::xml_node out, const pugi::xml_node& pdo, const PdoAssignment& assignment, bool withDefault,
               int64_t defaultSm, NetworkFile file)
{
    // The flags are written as empty elements.
    if (assignment.mandatory) out.append_child("Mandatory");
    if (assignment.fixed) out.append_child("Fixed");
    // Default carries the sync manager number.
    if (withDefault) appendText(out, "Default", std::to_string(defaultSm));
    if (const pugi::xml_node index = pdo.child("Index")) appendText(out, "Index", std::to_string(numberOf(index)));
    appendText(out, "Name", textOr(pdo.child("Name"), "-----"));
    if (file == NetworkFile::pdo)
        for (const pugi::xml_node& exclude : pdo.children("Exclude"))
            appendText(out, "Exclude", std::to_string(numberOf(exclude)));
    for (const pugi::xml_node& entry : pdo.children("Entry")) appendEntry(out.append_child("Entry"), entry, file);
}

// A PDO assigned to this sync manager is listed under it; an unassigned one under the first
// process-data sync manager of its direction, which also lists every PDO in the pdo file.
void copyPdos(MatchedSlave& slave, const SmKind& kind, int sm, bool first, pugi::xml_node syncManager)
{
    // This gives, for example, _RxPDO for unassigned output PDOs.
    const std::string unassignedElement = std::string("_") + kind.pdoElement;
    for (const pugi::xml_node& pdo : slave.device.children(kind.pdoList)) {
        const PdoAssignment assignment = assignmentOf(pdo);
        // A PDO assigned to another sync manager is not listed here at all. For example, an RxPdo
        // with Sm="2" appears only under sync manager 2, whether or not that is the first Outputs.
        if (assignment.assigned && assignment.sm == sm)
            appendPdo(syncManager.append_child(kind.pdoElement), pdo, assignment, true, sm, NetworkFile::tempupload);
        else if (!assignment.assigned && first)
            appendPdo(syncManager.append_child(unassignedElement.c_str()), pdo, assignment, false, 0,
                      NetworkFile::tempupload);
        // The pdo file takes each PDO once, from the first sync manager of its direction; Default
        // is written there only for assigned PDOs.
        if (first)
            appendPdo(slave.pdo.append_child(kind.pdoElement), pdo, assignment, assignment.assigned, assignment.sm,
                      NetworkFile::pdo);
    }
}

} // namespace

void writeSyncManagers(MatchedSlave& slave)
{
    bool outputsSeen = false;
    bool inputsSeen = false;
    // Mailbox and unknown Sm elements are counted too, so the number matches the positions that Sm
    // attributes refer to.
    int sm = 0;
    for (const pugi::xml_node& smNode : slave.device.children("Sm")) {
        const SmKind& kind = kindOf(smNode.text().get());
        // Non-process-data kinds bind to inputsSeen, but they never set it because processData is
        // false for them.
        bool& seen = kind.direction == SM_DIR_OUTPUT ? outputsSeen : inputsSeen;
        const bool first = kind.processData && !seen;
        if (kind.processData) seen = true;

        pugi::xml_node out = slave.tempupload.append_child("SyncManager");
        out.append_attribute("Sm") = sm;
        // The attribute is named after the kind, such as Outputs="1".
        if (first) out.append_attribute(kind.text) = "1";
        appendText(out, "Index", std::to_string(sm));
        appendText(out, "Direction", std::to_string(kind.direction));
        appendText(out, "WatchdogMode", std::to_string(SM_WD_DEFAULT));
        if (kind.processData && !isStepper(slave.type)) copyPdos(slave, kind, sm, first, out);
        ++sm;
    }
}
