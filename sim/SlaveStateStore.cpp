/*
 * Keeps one slave's persistent alias and firmware version as a small XML file per slave under
 * kFolder, named from the slave's adapter, position and product code. A missing or unreadable file
 * gives the empty state, and save writes only the fields that are set.
 */
#include "SlaveStateStore.h"

#include "AtomicFile.h"
#include "NumberText.h"
#include "XmlText.h"

#include <glib.h>
#include <glib/gstdio.h>
#include <pugixml.hpp>

#include <cstdio>

namespace {

constexpr const char* kRoot = "SlaveState";

} // namespace

std::string SlaveStateStore::pathOf(const SlaveKey& key) const
{
    // Example: adapter 1 and position 3 give adapter1-position3-, then hexPadded's text of the
    // product code, then .xml; another product code at the same place gets its own file.
    return std::string(kFolder) + "/adapter" + std::to_string(key.adapter) + "-position" +
           std::to_string(key.position) + "-" + hexPadded(key.productCode, 32, 8) + ".xml";
}

PersistentSlaveState SlaveStateStore::load(const SlaveKey& key) const
{
    PersistentSlaveState state;
    const std::string path = pathOf(key);
    // A slave that has never been saved has no file, so it starts from the empty state without a
    // message.
    if (!g_file_test(path.c_str(), G_FILE_TEST_EXISTS)) return state;
    pugi::xml_document document;
    if (!document.load_file(path.c_str()) || !document.child(kRoot)) {
        std::fprintf(stderr, "KordaxMotion: %s is unreadable; the slave starts from its factory state\n",
                     path.c_str());
        return state;
    }
    const pugi::xml_node root = document.child(kRoot);
    // The alias is parsed as unsigned and kept to its low 16 bits; an absent element leaves the
    // field unset.
    if (const pugi::xml_node alias = root.child("Alias")) state.alias = static_cast<uint16_t>(alias.text().as_uint());
    if (const pugi::xml_node firmware = root.child("FirmwareVersion")) state.firmwareVersion = firmware.text().get();
    return state;
}

bool SlaveStateStore::save(const SlaveKey& key, const PersistentSlaveState& state, std::string* error) const
{
    if (g_mkdir_with_parents(kFolder, 0755) != 0) {
        if (error) *error = std::string("Cannot create the folder ") + kFolder;
        return false;
    }
    pugi::xml_document document;
    pugi::xml_node root = document.append_child(kRoot);
    // An unset field gets no element, so a later load leaves it unset again.
    if (state.alias) root.append_child("Alias").text().set(static_cast<unsigned>(*state.alias));
    if (state.firmwareVersion) root.append_child("FirmwareVersion").text().set(state.firmwareVersion->c_str());
    return writeFileAtomically(pathOf(key), xmlToAsciiText(document), error);
}
