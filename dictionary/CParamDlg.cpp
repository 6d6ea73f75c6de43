/*
 * The parameter window built on the SDO tree. It narrows the tree to the parameter objects of the
 * selected product and adds three buttons. Save reads each saved row from the slave and writes a
 * parameter file atomically. Load reads a file, then writes each entry and reads it back while a
 * progress bar moves. EEPROM closes the other SDO users, waits for PRE-OPERATIONAL, pauses polling
 * and runs the product's store sequence. Each failure is reported in a message box titled for its
 * action.
 */
#include "CParamDlg.h"

#include "AtomicFile.h"
#include "ErrorDict.h"
#include "FileChooser.h"
#include "LibrarySdoAccess.h"
#include "MessageBox.h"
#include "NumberText.h"
#include "ParameterFilter.h"
#include "PreOperational.h"
#include "StSlaveIdentify.h"
#include "TamselKordaxLib.h"


#include <initializer_list>

namespace {

const char* const kSaveTitle = "Save Parameters";
const char* const kLoadTitle = "Load Parameters";
const char* const kStoreTitle = "Save EEPROM";

// Ties a set of product codes to the store steps used for them.
struct ModelStore {
    std::initializer_list<uint32_t> products;
    const std::vector<StoreStep>* steps;
};

const ModelStore kModelStores[] = {
    {{kProductQX3110, kProductQX3140, kProductQX3300, kProductQX3257}, &kParameterStoreF008},
    {{kProductQX3145, kProductQX3148}, &kParameterStore5000},
};

// Linear search over both lists; a product code in neither list gives null.
const std::vector<StoreStep>* storeStepsOf(uint32_t productCode)
{
    for (const ModelStore& store : kModelStores)
        for (uint32_t product : store.products)
            if (product == productCode) return store.steps;
    return nullptr;
}

// For example, verb Get, index 6040, subindex 0 and result -5 give "Get Sdo 6040:0 failed,
// ret:-5".
std::string sdoFailureText(const char* verb, const std::string& index, const std::string& subindex, int result)
{
    return std::string(verb) + " Sdo " + index + ":" + subindex + " failed, ret:" + std::to_string(result);
}

} // namespace

CParamDlg::CParamDlg(Shell& shell)
    : CSdoTreeDlg(shell, {"IDD_PARAM_DIALOG", "Prameters", "IDC_Param_List_VIEW", "IDC_Param_List", "Param"}),
      progress_(fetchWidget<Gtk::ProgressBar>(shell.ui(), "IDC_Param_Progress"))
{
    connectClicked(shell.ui(), "IDC_Param_Save", *this, &CParamDlg::OnBnClickedSave);
    connectClicked(shell.ui(), "IDC_Param_Load", *this, &CParamDlg::OnBnClickedLoad);
    connectClicked(shell.ui(), "IDC_Param_EEPROM", *this, &CParamDlg::OnBnClickedEEPROM);
}

void CParamDlg::run()
{
    // Cleared so that a previous Load's fill does not show when the window reopens.
    progress_->set_fraction(0);
    CSdoTreeDlg::run();
}

bool CParamDlg::showsObject(const DictionaryObject& object) const
{
    return isParameterObject(shell_.SelSlvProduct, object);
}

std::string CParamDlg::chooseSaveFile()
{
    return FileChooser(window(), "Save Sdo Config", Gtk::FILE_CHOOSER_ACTION_SAVE, "Save", "*.sdocfg").choose();
}

std::string CParamDlg::openFile()
{
    return FileChooser(window(), "Sdo", Gtk::FILE_CHOOSER_ACTION_OPEN, "Load", "*.sdocfg").choose();
}

void CParamDlg::OnBnClickedSave()
{
    const std::string chosen = chooseSaveFile();
    if (chosen.empty()) return;
    const std::string path = parameterFileName(chosen);

    // The rows are taken first: a failure's message box runs timers that may change them.
    std::vector<SdoRow> saved;
    store()->foreach_iter([&](const Gtk::TreeIter& iter) {
        const SdoRow row = rowAt(iter);
        if (isSavedRow(row)) saved.push_back(row);
        return false;
    });
    // Rows that fail to read are reported one by one and left out, so the file may hold fewer
    // entries than there are saved rows.
    std::vector<ParameterEntry> objects;
    for (const SdoRow& row : saved) readSdo_(row, objects);

    std::string error;
    const std::string text = parameterFileText(shell_.SelSlvProduct, shell_.SelSlvRevision, objects);
    // On failure, the error text returned by the write is shown.
    if (!writeFileAtomically(path, text, &error)) showError(shell_, &window(), kSaveTitle, error);
}

void CParamDlg::readSdo_(const SdoRow& row, std::vector<ParameterEntry>& objects)
{
    const SdoAddress address = addressOf(row.index);
    uint32_t value = 0;
    LibrarySdoAccess sdo(shell_.lib(), shell_.SelSlvNo);
    // The byte count comes from sizeInBytes applied to the row's size column.
    const int16_t result =
        sdo.read(address.index, address.subindex, static_cast<uint16_t>(sizeInBytes(row.size)), value);
    if (result == 0) {
        objects.push_back(savedEntry(row, value));
        return;
    }
    showError(shell_, &window(), kSaveTitle,
              sdoFailureText("Get", hex_(address.index), hex_(address.subindex), result));
}

void CParamDlg::OnBnClickedLoad()
{
    const std::string path = openFile();
    if (path.empty()) return;
    // getSdoList has already reported a refusal and updateSdos reports its first failure, so only
    // full success gets a message here.
    if (updateSdos(getSdoList(path)) == 0) showSuccess(shell_, &window(), kLoadTitle, "Load file Success!");
}

std::optional<std::vector<ParameterEntry>> CParamDlg::getSdoList(const std::string& path)
{
    ParameterFileLoad load = loadParameterFile(path, shell_.SelSlvProduct);
    // Only Loaded yields entries; any other status shows load.message and gives nothing.
    if (load.status == ParameterFileLoad::Loaded) return std::move(load.entries);
    showError(shell_, &window(), kLoadTitle, load.message);
    return std::nullopt;
}

int CParamDlg::updateSdos(const std::optional<std::vector<ParameterEntry>>& list)
{
    // No list, as after a refused file, counts as failure; an empty list returns 0 without any
    // write.
    if (!list) return -1;
    const size_t count = list->size();
    for (size_t i = 0; i < count; ++i) {
        // The fraction is set before the write, so entry 3 of 4 shows 0.75.
        progress_->set_fraction(static_cast<double>(i + 1) / static_cast<double>(count));
        // The bar moves and the window repaints; the poll timer reads a row between entries.
        handlePendingEvents();
        if (!updateSdo((*list)[i])) return -1;
    }
    return 0;
}

bool CParamDlg::updateSdo(const ParameterEntry& entry)
{
    // Index and subindex are parsed in base 16; size and value use int_'s default base.
    const auto index = static_cast<uint16_t>(int_(entry.index, 16));
    const auto subindex = static_cast<uint8_t>(int_(entry.subIndex, 16));
    const auto size = static_cast<uint16_t>(int_(entry.size));
    const auto value = static_cast<uint32_t>(int_(entry.value));
    LibrarySdoAccess sdo(shell_.lib(), shell_.SelSlvNo);
    int16_t result = sdo.write(index, subindex, size, value);
    if (result == 0) {
        uint32_t readBack = 0;
        result = sdo.read(index, subindex, size, readBack);
        // Success needs both the write and a read-back equal to the written value; a mismatch
        // after a successful read reports ret:0.
        if (result == 0 && readBack == value) return true;
    }
    showError(shell_, &window(), kLoadTitle, sdoFailureText("Set", entry.index, entry.subIndex, result));
    return false;
}

void CParamDlg::OnBnClickedEEPROM()
{
    // Other windows that use SDOs are closed before the network leaves OPERATIONAL.
    closeOtherSdoUsers();
    // The network stays OPERATIONAL: no store, and nothing to say about it.
    if (checkPreOP(shell_) != 0) return;
    // Polling pauses during the store and resumes only if the window is still open.
    setTimer(-1);
    const StoreOutcome outcome = SaveEEPROM();
    if (runing) setTimer(0);
    showStoreOutcome(outcome);
}

void CParamDlg::closeOtherSdoUsers()
{
    for (DialogId id : {DialogId::Motion, DialogId::SdoList, DialogId::SdoSet}) {
        Dialog& other = shell_.dialog(id);
        if (other.isOpen()) other.close();
    }
}

StoreOutcome CParamDlg::SaveEEPROM()
{
    const std::vector<StoreStep>* steps = storeStepsOf(shell_.SelSlvProduct);
    // A product without steps returns a default outcome and touches no SDO.
    if (!steps) return StoreOutcome();
    LibrarySdoAccess sdo(shell_.lib(), shell_.SelSlvNo);
    return runStoreSequence(*steps, sdo, shell_.clock());
}

void CParamDlg::showStoreOutcome(const StoreOutcome& outcome)
{
    switch (outcome.kind) {
    case StoreOutcome::Done: showSuccess(shell_, &window(), kStoreTitle, "Save EEPROM Success!"); break;
    case StoreOutcome::LibraryFailure: showError(shell_, &window(), kStoreTitle, resultText(outcome.result)); break;
    // For example, status 3 gives "The module reported a store error (status 3)".
    case StoreOutcome::StatusFailure:
        showError(shell_, &window(), kStoreTitle,
                  "The module reported a store error (status " + std::to_string(outcome.status) + ")");
        break;
    }
}
