/*
 * Replaces the PDO lists in a matched slave's tempupload with the fixed tables of FixedPdoTables.
 * A CiA 402 slave gets one mapping-mode-3 transmit PDO on sync manager 3 and one receive PDO on
 * sync manager 2, plus CiA402_* elements for the channel count and the index increments. A stepper
 * slave gets the stepper groups appended once per axis. Sync managers are found by their Sm
 * attribute, so nothing is written until they exist in tempupload, and a missing one is skipped.
 * All numbers are written as decimal text.
 */
#include "FixedPdoLayout.h"

#include "EsiReading.h"
#include "FixedPdoTables.h"

#include <string>
#include <vector>

namespace {

// Indexed by axis; applyStepperLayout uses 1 or 4 axes, so four letters cover every index.
const char* const kAxisLetters[] = {"X", "Y", "Z", "U"};

// Keeps only the sync manager's PDOs of the other direction.
void removePdos(pugi::xml_node syncManager, const char* element)
{
    // Both the plain name and the same name with a leading underscore are removed, e.g. TxPDO and
    // _TxPDO. Children are gathered first so that the loop never walks a node already removed.
    const std::string unassigned = std::string("_") + element;
    std::vector<pugi::xml_node> doomed;
    for (const pugi::xml_node& child : syncManager.children())
        if (child.name() == std::string(element) || child.name() == unassigned) doomed.push_back(child);
    for (const pugi::xml_node& child : doomed) syncManager.remove_child(child);
}

void appendEntry(pugi::xml_node pdo, const PdoEntryRow& row)
{
    pugi::xml_node entry = pdo.append_child("Entry");
    appendText(entry, "Index", std::to_string(row.index));
    appendText(entry, "Name", row.name);
    appendText(entry, "SubIndex", std::to_string(row.subIndex));
    appendText(entry, "BitLen", std::to_string(row.bitLen));
    appendText(entry, "DataType", row.dataType);
}

template <size_t Rows>
void appendMode3Pdo(pugi::xml_node syncManager, const char* element, const char* sm, int index, const char* name,
                    const std::array<PdoEntryRow, Rows>& rows)
{
    if (!syncManager) return;
    removePdos(syncManager, element);
    pugi::xml_node pdo = syncManager.append_child(element);
    appendText(pdo, "Default", sm);
    appendText(pdo, "Index", std::to_string(index));
    appendText(pdo, "Name", name);
    for (const PdoEntryRow& row : rows) appendEntry(pdo, row);
}

int64_t channelCount(const pugi::xml_node& device)
{
    const pugi::xml_node count = firstOnPath(device, {"Profile", "ChannelCount"});
    // A slave without Profile/ChannelCount counts as one channel; a count that is not a number
    // throws EsiError naming the element.
    return count ? numberOf(count) : 1;
}

int64_t entryIncrement(const pugi::xml_node& device)
{
    const pugi::xml_node slots = device.child("Slots");
    const pugi::xml_attribute increment = slots.attribute("SlotIndexIncrement");
    const int64_t value = increment ? numberOf(increment, slots) : 0;
    // A missing Slots element, a missing attribute or an explicit 0 all give 0x800, written as
    // 2048.
    return value == 0 ? 0x800 : value;
}

void applyMode3Layout(MatchedSlave& slave)
{
    const pugi::xml_node temp = slave.tempupload;
    appendMode3Pdo(temp.find_child_by_attribute("SyncManager", "Sm", "3"), "TxPDO", "3", 0x1A00,
                   "Transmit PDO mapping 1", Mode3_TxPdo_Entries);
    appendMode3Pdo(temp.find_child_by_attribute("SyncManager", "Sm", "2"), "RxPDO", "2", 0x1600,
                   "Receive PDO mapping 1", Mode3_RxPdo_Entries);
    appendText(temp, "CiA402_Mapping_Mode", "3");
    appendText(temp, "CiA402_ChannelCount", std::to_string(channelCount(slave.device)));
    appendText(temp, "CiA402_Pdo_Inc", "16");
    appendText(temp, "CiA402_Entry_Inc", std::to_string(entryIncrement(slave.device)));
}

// Every axis has the same PDOs; only the PDO index moves by 16 per axis, the mapped entries
// stay those of the first axis.
template <size_t Rows>
void appendStepperPdos(pugi::xml_node syncManager, const char* element, const char* sm, int axes,
                       const std::array<StepperPdoRow, Rows>& rows)
{
    // The stepper's sync managers get no PDOs from its description, only these.
    if (!syncManager) return;
    for (int axis = 0; axis < axes; ++axis) {
        pugi::xml_node pdo;
        for (size_t i = 0; i < rows.size(); ++i) {
            const StepperPdoRow& row = rows[i];
            // A new PDO starts at the first row and wherever the PDO index changes, so the 13 ENC
            // Status rows become one TxPDO with 13 entries. For axis 2 (Z) its Index is 0x1A01 +
            // 32 = 0x1A21, written as 6689.
            if (i == 0 || rows[i - 1].pdoIndex != row.pdoIndex) {
                pdo = syncManager.append_child(element);
                pdo.append_child("Mandatory");
                pdo.append_child("Fixed");
                appendText(pdo, "Default", sm);
                appendText(pdo, "Index", std::to_string(row.pdoIndex + 16 * axis));
                appendText(pdo, "Name", std::string(row.pdoName) + " " + kAxisLetters[axis]);
            }
            appendEntry(pdo, row.entry);
        }
    }
}

void applyStepperLayout(MatchedSlave& slave)
{
    // Only SLAVE_TYPE_STEPPER_MOTOR has one axis; any other stepper type is written with four.
    const int axes = slave.type == SLAVE_TYPE_STEPPER_MOTOR ? 1 : 4;
    const pugi::xml_node temp = slave.tempupload;
    appendStepperPdos(temp.find_child_by_attribute("SyncManager", "Sm", "3"), "TxPDO", "3", axes,
                      Stepper_TxPdo_Entries);
    appendStepperPdos(temp.find_child_by_attribute("SyncManager", "Sm", "2"), "RxPDO", "2", axes,
                      Stepper_RxPdo_Entries);
}

} // namespace

void applyFixedPdoLayout(MatchedSlave& slave)
{
    // Two separate checks pick the layouts to run; a type matching neither leaves tempupload
    // unchanged.
    if (slave.type == SLAVE_TYPE_CiA402) applyMode3Layout(slave);
    if (isStepper(slave.type)) applyStepperLayout(slave);
}
