/*
 * Saves and loads a slave's kept state as one XML document rooted at SlaveState, with optional
 * Alias and FirmwareVersion elements and an Eeprom list of entries. load turns a missing or
 * unreadable file into the empty factory state and only warns on stderr. save builds a fresh
 * document from the whole state each time, so every save must carry everything that should
 * survive, not just the part that changed. pathOf gives each adapter, position and product code
 * its own file.
 */
#include "SlaveStateStore.h"

#include "AtomicFile.h"
#include "Failure.h"
#include "ModuleNumbers.h"
#include "XmlText.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <pugixml.hpp>

#include <cstdio>

namespace {

constexpr const char* kRoot = "SlaveState";

// <Eeprom><Entry index="8000" subindex="11">A00F0000</Entry>...</Eeprom>: the bytes in wire
// order, two hexadecimal digits each.
void writeEeprom(pugi::xml_node root, const EepromImage& image)
{
    // An empty image writes no Eeprom element at all, and readEeprom then finds no entries and
    // leaves the image empty.
    if (image.empty()) return;
    pugi::xml_node eeprom = root.append_child("Eeprom");
    for (const auto& [key, bytes] : image.values()) {
        pugi::xml_node entry = eeprom.append_child("Entry");
        entry.append_attribute("index").set_value(hexDigits(key.first, 4).c_str());
        entry.append_attribute("subindex").set_value(hexDigits(key.second, 2).c_str());
        entry.text().set(hexTextOfBytes(bytes).c_str());
    }
}

bool isHexText(const std::string& text)
{
    // The empty check matters: find_first_not_of on an empty string returns npos, so without it ""
    // would count as hexadecimal.
    return !text.empty() && text.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// False when an entry does not read; the entries that do are kept all the same.
bool readEeprom(const pugi::xml_node& root, EepromImage& image)
{
    bool allRead = true;
    for (const pugi::xml_node& entry : root.child("Eeprom").children("Entry")) {
        const std::string index = entry.attribute("index").value();
        const std::string subindex = entry.attribute("subindex").value();
        const std::string text = entry.text().get();
        // An entry without text counts as unreadable rather than as zero bytes.
        const auto bytes = text.empty() ? std::nullopt : bytesOfHexText(text);
        // The digit limits keep stoul within 16 and 8 bits, so the casts below never cut a value,
        // and the hex check means stoul always gets digits to parse; for example index "10000" has
        // five digits and is skipped.
        if (index.size() > 4 || subindex.size() > 2 || !isHexText(index) || !isHexText(subindex) || !bytes) {
            allRead = false;
            continue;
        }
        image.set(static_cast<uint16_t>(std::stoul(index, nullptr, 16)),
                  static_cast<uint8_t>(std::stoul(subindex, nullptr, 16)), *bytes);
    }
    return allRead;
}

} // namespace

std::string SlaveStateStore::pathOf(const SlaveKey& key) const
{
    // For example adapter 0, position 2 gives simstate/adapter0-position2-<product code in
    // hex>.xml.
    return std::string(kFolder) + "/adapter" + std::to_string(key.adapter) + "-position" +
           std::to_string(key.position) + "-" + hexDigits(key.productCode, 8) + ".xml";
}

PersistentSlaveState SlaveStateStore::load(const SlaveKey& key) const
{
    PersistentSlaveState state;
    const std::string path = pathOf(key);
    // A missing file is the usual first-run case and gets no warning.
    if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) return state;
    pugi::xml_document document;
    if (!document.load_file(path.c_str()) || !document.child(kRoot)) {
        std::fprintf(stderr, "KordaxMotion: %s is unreadable; the slave starts from its factory state\n", path.c_str());
        return state;
    }
    const pugi::xml_node root = document.child(kRoot);
    // The cast keeps only the low 16 bits, so a stored 65537 comes back as alias 1.
    if (const pugi::xml_node alias = root.child("Alias")) state.alias = static_cast<uint16_t>(alias.text().as_uint());
    if (const pugi::xml_node firmware = root.child("FirmwareVersion")) state.firmwareVersion = firmware.text().get();
    if (!readEeprom(root, state.eeprom))
        std::fprintf(stderr, "KordaxMotion: %s holds EEPROM entries that do not read; they keep their defaults\n",
                     path.c_str());
    return state;
}

bool SlaveStateStore::save(const SlaveKey& key, const PersistentSlaveState& state, std::string* error) const
{
    // g_mkdir_with_parents also returns 0 when the folder already exists, so repeated saves pass
    // this step.
    if (g_mkdir_with_parents(kFolder, 0755) != 0)
        return failWith(error, std::string("Cannot create the folder ") + kFolder);
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(kRoot);
    if (state.alias) root.append_child("Alias").text().set(static_cast<unsigned>(*state.alias));
    if (state.firmwareVersion) root.append_child("FirmwareVersion").text().set(state.firmwareVersion->c_str());
    writeEeprom(root, state.eeprom);
    // VirtualSlave::keep takes on the new state only when this returns true.
    return writeFileAtomically(pathOf(key), xmlToAsciiText(document), error);
}
