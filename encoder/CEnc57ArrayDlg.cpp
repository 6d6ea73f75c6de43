/*
 * Shows and edits a channel's compare array entries through SDO objects on the selected slave. run
 * rebuilds the list and starts polling. Each OnTimer tick reads one queued row; once the queue is
 * empty it queues the rows in view again, so only visible rows are kept fresh. Editing, saving and
 * loading all go through readSdo and setSdo, which address an entry by EncNo and the row number.
 * Saving refuses to write when any read failed. Loading parses the whole file before writing, and
 * writes each line with read-back checks. The EEPROM button runs the store sequence and then
 * restarts operation.
 */
#include "CEnc57ArrayDlg.h"

#include "FileChooser.h"

#include "AtomicFile.h"
#include "EncoderPanel.h"
#include "ErrorDict.h"
#include "LibrarySdoAccess.h"
#include "MessageBox.h"
#include "PreOperational.h"
#include "TamselKordaxLib.h"

#include <glibmm/fileutils.h>
#include <glibmm/miscutils.h>
#include <gtkmm/button.h>

#include <string>

namespace {

// Entry i of channel n lives at object 0x2000 + 0x200 × n + i.
constexpr uint16_t kFirstEntryObject = 0x2000;
// Channel 1, entry 5: 0x2000 + 0x200 + 5 = 0x2205.
constexpr uint16_t kChannelStride = 0x200;
constexpr uint8_t kPositionSubindex = 1;
constexpr uint16_t kPositionSize = 4;
constexpr uint8_t kFlagSubindex = 2;
constexpr uint16_t kFlagSize = 1;

enum Column { colIndex = 0, colPosition, colTrigger, kColumnCount };
// The list columns and the file fields must stay the same three, in the same order.
static_assert(static_cast<size_t>(kColumnCount) == kCompareFields, "one column per field of the array files");

const char* const kSaveTitle = "Save Array Config";
const char* const kLoadTitle = "Load Array Setting";
// How many write-and-read rounds writeVerified gives one entry before the load stops.
constexpr int kLoadAttempts = 5;

} // namespace

CEnc57ArrayDlg::CEnc57ArrayDlg(Shell& shell)
    : PollingWindow(shell, "IDD_ENC57_ARRAY_SETTING_DIALOG", "Compare Array Setting"), setDlg_(shell),
      view_(fetchWidget<Gtk::TreeView>(shell.ui(), "IDC_ENC57_ARRAY_List_VIEW")),
      store_(fetchObject<Gtk::TreeStore>(shell.ui(), "IDC_ENC57_ARRAY_List"))
{
    // A double click edits the selected row through editSelectedRow.
    view_->signal_row_activated().connect(sigc::mem_fun(*this, &CEnc57ArrayDlg::on_tree_DBclick));
    // Before the view's own handler, which may end the emission.
    view_->signal_button_release_event().connect(sigc::mem_fun(*this, &CEnc57ArrayDlg::on_tree_Rclick), false);
    connectClicked(shell.ui(), "IDD_ENC57_ARRAY_SETTING_TO_FILE", *this, &CEnc57ArrayDlg::OnBnClickedSavetoFile);
    connectClicked(shell.ui(), "IDD_ENC57_ARRAY_SETTING_FROM_FILE", *this, &CEnc57ArrayDlg::OnBnClickedLoadFromFile);
    connectClicked(shell.ui(), "IDD_ENC57_ARRAY_SETTING_TO_EEP", *this, &CEnc57ArrayDlg::OnBnClickedEEPROM);
}

void CEnc57ArrayDlg::run(Gtk::Window* parent, int encNo)
{
    // Set before the list and polling start, since entryIndex builds every object from EncNo.
    EncNo = encNo;
    present(parent);
    initTree();
    // Drops rows queued during an earlier opening, so the first tick queues the rows now in view.
    UpdateList.clear();
    startPolling();
    runing = 1;
}

bool CEnc57ArrayDlg::onClose(GdkEventAny* event)
{
    // Ends the value dialog's modal run with -1, so editSelectedRow returns without writing.
    if (setDlg_.runing) setDlg_.OnBnClickedCancel();
    return PollingWindow::onClose(event);
}

void CEnc57ArrayDlg::initTree()
{
    // Without this, each run would add another set of columns.
    view_->remove_all_columns();
    refillDetached(*view_, store_, [this] {
        for (int entry = 0; entry < kCompareEntries; ++entry)
            store_->append()->set_value(colIndex, Glib::ustring(std::to_string(entry)));
    });
    for (int column = 0; column < kColumnCount; ++column)
        view_->append_column(*textColumn(kCompareFieldNames[column], column));
}

bool CEnc57ArrayDlg::OnTimer()
{
    // One row is read per tick: an empty queue refills from the view and reads nothing this tick.
    if (UpdateList.empty()) {
        queueRowsInView();
        return true;
    }
    const int row = UpdateList.front();
    UpdateList.pop_front();
    readSdo(row);
    return true;
}

void CEnc57ArrayDlg::queueRowsInView()
{
    if (store_->children().empty()) return;
    Gtk::TreePath first, last;
    // False when no row is in view, for example while the window is hidden; nothing is queued.
    if (!view_->get_visible_range(first, last)) return;
    // The list is flat, so the first path index is the row number.
    for (int row = first.front(); row <= last.front(); ++row) UpdateList.push_back(row);
}

uint16_t CEnc57ArrayDlg::entryIndex(int row) const
{
    return static_cast<uint16_t>(kFirstEntryObject + kChannelStride * EncNo + row);
}

std::optional<uint32_t> CEnc57ArrayDlg::readValue(int row, uint8_t subindex, uint16_t size)
{
    uint32_t value = 0, abortCode = 0;
    // A nonzero result counts as failure; the abort code is not used.
    if (shell_.lib().KDX_GetSdoObject(shell_.SelSlvNo, entryIndex(row), subindex, size, value, abortCode) != 0)
        return std::nullopt;
    return value;
}

CEnc57ArrayDlg::EntryRead CEnc57ArrayDlg::readSdo(int row)
{
    const Gtk::TreeIter iter = store_->children()[row];
    const std::optional<uint32_t> position = readValue(row, kPositionSubindex, kPositionSize);
    if (position) iter->set_value(colPosition, Glib::ustring(std::to_string(*position)));
    const std::optional<uint32_t> flag = readValue(row, kFlagSubindex, kFlagSize);
    if (flag) iter->set_value(colTrigger, Glib::ustring(std::to_string(*flag)));
    // A failed read gives 0 in the entry, and complete is false unless both reads succeeded.
    return {{position.value_or(0), flag.value_or(0)}, position && flag};
}

void CEnc57ArrayDlg::setSdo(int row, int64_t value, int64_t check)
{
    const uint32_t slave = shell_.SelSlvNo;
    uint32_t abortCode = 0;
    // The position is cut to its low 32 bits; both write results are dropped, and callers that
    // care read back.
    shell_.lib().KDX_SetSdoObject(slave, entryIndex(row), kPositionSubindex, kPositionSize,
                                  static_cast<uint32_t>(value), abortCode);
    shell_.lib().KDX_SetSdoObject(slave, entryIndex(row), kFlagSubindex, kFlagSize, static_cast<uint32_t>(check),
                                  abortCode);
}

void CEnc57ArrayDlg::editSelectedRow()
{
    const Gtk::TreeIter selected = view_->get_selection()->get_selected();
    if (!selected) return;
    const int row = store_->get_path(selected).front();
    // The dialog starts from the module's current values, not from the cell text; a failed read
    // shows 0.
    const CompareEntry read = readSdo(row).entry;
    const auto [response, position, flag] = setDlg_.run(&window(), read.position, read.flag);
    // Cancel or closing the window writes nothing.
    if (response != 0) return;
    setSdo(row, position, flag);
    // Shows what the module now holds after the write.
    readSdo(row);
}

void CEnc57ArrayDlg::on_tree_DBclick(const Gtk::TreePath&, Gtk::TreeViewColumn*) { editSelectedRow(); }

bool CEnc57ArrayDlg::on_tree_Rclick(GdkEventButton* event)
{
    if (event && event->button == 3) editSelectedRow();
    // Returning false lets the view's own release handling go on after the edit.
    return false;
}

void CEnc57ArrayDlg::OnBnClickedSavetoFile()
{
    FileChooser chooser(window(), kSaveTitle, Gtk::FILE_CHOOSER_ACTION_SAVE, "Save", "*.csv");
    const std::string chosen = chooser.choose();
    if (chosen.empty()) return;
    // The chosen folder and name are rebuilt through compareFileName, which ends the name with
    // ".csv".
    saveTo(compareFileName(Glib::path_get_dirname(chosen), Glib::path_get_basename(chosen)));
}

void CEnc57ArrayDlg::saveTo(const std::string& path)
{
    std::vector<CompareEntry> entries;
    std::vector<int> unread;
    // Every entry is read, not just the rows in view, and the cells are updated as a side effect.
    for (int row = 0; row < kCompareEntries; ++row) {
        const EntryRead read = readSdo(row);
        entries.push_back(read.entry);
        if (!read.complete) unread.push_back(row);
    }
    // A file holding 0 for an entry the module did not give would load back as a real 0.
    if (!unread.empty()) {
        // Failed rows 3, 4, 5 and 9 are listed as "3 to 5, 9".
        showError(shell_, &window(), kSaveTitle,
                  "Save Array Setting Failed.\nThe module did not answer for entries " + entryListText(unread) +
                      ".\nNo file was written.");
        return;
    }
    std::string error;
    // The writer's error text follows the fixed message.
    if (!writeFileAtomically(path, compareFileText(entries), &error))
        showError(shell_, &window(), kSaveTitle, "Save Array Setting Failed.\n" + error);
}

void CEnc57ArrayDlg::OnBnClickedLoadFromFile()
{
    FileChooser chooser(window(), "Load Array Config", Gtk::FILE_CHOOSER_ACTION_OPEN, "Load", "*.csv");
    const std::string chosen = chooser.choose();
    if (!chosen.empty()) loadFrom(chosen);
}

void CEnc57ArrayDlg::loadFrom(const std::string& path)
{
    std::string text;
    try {
        // Glib throws FileError when the file cannot be read; its text is shown.
        text = Glib::file_get_contents(path);
    } catch (const Glib::FileError& error) {
        showError(shell_, &window(), kLoadTitle, "Load Array Setting Failed.\n" + error.what());
        return;
    }
    // The whole file is checked before the first entry is written.
    const CompareFileRead file = readCompareFile(text);
    // Every status other than Read gets the same message, whatever line it names.
    if (file.status != CompareFileRead::Read) {
        showError(shell_, &window(), kLoadTitle, "Load Array Setting Failed.\nUnrecognizable File!");
        return;
    }
    // A file with fewer lines than entries leaves the remaining entries untouched.
    for (size_t row = 0; row < file.lines.size(); ++row) {
        // The load stops at the first entry that does not verify; entries before it stay written.
        if (writeVerified(static_cast<int>(row), file.lines[row])) continue;
        showError(shell_, &window(), kLoadTitle, "Load Array Setting Failed.");
        return;
    }
}

bool CEnc57ArrayDlg::writeVerified(int row, const CompareFileLine& line)
{
    for (int attempt = 0; attempt < kLoadAttempts; ++attempt) {
        setSdo(row, line.position, line.flag);
        // Compared as numbers: a value the entry cannot hold never matches.
        const CompareEntry read = readSdo(row).entry;
        if (read.position == line.position && read.flag == line.flag) return true;
    }
    return false;
}

void CEnc57ArrayDlg::OnBnClickedEEPROM()
{
    // A nonzero result from checkPreOP leaves the module untouched.
    if (checkPreOP(shell_) != 0) return;
    int stored = 0;
    {
        // The busy cursor lasts only for the store and ends before any message box shows.
        BusyCursor busy(window());
        stored = ArraySaveEEPROM();
    }
    if (stored != 0)
        showError(shell_, &window(), "Encoder", "Save To EEPROM Failed");
    else
        showSuccess(shell_, &window(), "Encoder", "Save To EEPROM Success");
    // Back to operation whatever the store gave; without it the compare panels cannot work.
    const int16_t restarted = startDeviceOpTask(shell_);
    // If the restart fails, the whole encoder panel is closed after the error.
    if (restarted == 0) return;
    showError(shell_, &window(), "Encoder", resultText(restarted));
    shell_.dialog(DialogId::Encoder57).close();
}

int CEnc57ArrayDlg::ArraySaveEEPROM()
{
    LibrarySdoAccess sdo(shell_.lib(), shell_.SelSlvNo);
    const StoreOutcome outcome = runStoreSequence(kArrayStore, sdo, shell_.clock());
    // Maps the outcome to the int the button handler tests: 0 is success.
    switch (outcome.kind) {
    case StoreOutcome::Done: return 0;
    case StoreOutcome::LibraryFailure: return outcome.result;
    case StoreOutcome::StatusFailure: return -1;
    }
    // Reached only for an outcome kind the switch does not list.
    return -1;
}
