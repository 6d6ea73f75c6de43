/*
 * Lets the user pick a network adapter and a slave on it, and writes that choice into the shell's
 * fields: SelAdapter, SelSlvNo, SelSlvProduct, SelSlvRevision and SlvResp. run() clears those
 * fields and calls InitAdapter, which lists every adapter and selects the last one that reports
 * slaves. ScanAdapter then adds one row per slave through appendSlaveRow and selects the first
 * row. on_tree_select reads that slave's alias and identity. The buttons then act on the
 * selection: set its alias, update its firmware, or connect to it.
 */
#include "CConnectDlg.h"

#include "ErrorDict.h"
#include "FileChooser.h"
#include "MessageBox.h"
#include "NumberText.h"
#include "Platform.h"
#include "StSlaveIdentify.h"
#include "TamselKordaxLib.h"
#include "TextFile.h"
#include "Widgets.h"

#include <glibmm/convert.h>
#include <glibmm/miscutils.h>

namespace {

// Object indexes read through KDX_GetSdoObject with a 4-byte size; subindexes 2 and 3 of the
// identity object give the product code and revision.
constexpr uint16_t kSoftwareVersionObject = 0x100A;
constexpr uint16_t kIdentityObject = 0x1018;
constexpr uint8_t kProductCodeSub = 2;
constexpr uint8_t kRevisionSub = 3;

} // namespace

CConnectDlg::CConnectDlg(Shell& shell)
    : shell_(shell), dialog_(fetchWidget<Gtk::Dialog>(shell.ui(), "IDD_Connect_DIALOG")),
      adapterList_(fetchWidget<Gtk::ComboBoxText>(shell.ui(), "IDC_Adapter")),
      slaveView_(fetchWidget<Gtk::TreeView>(shell.ui(), "IDC_LIST_Slave_Store_View")),
      slaveStore_(fetchObject<Gtk::TreeStore>(shell.ui(), "IDC_LIST_Slave_Store")),
      aliasEntry_(fetchWidget<Gtk::Entry>(shell.ui(), "IDC_Connect_ALIAS"))
{
    dialog_->set_title("Connect to Device");
    slaveView_->signal_cursor_changed().connect(sigc::mem_fun(*this, &CConnectDlg::on_tree_select));
    adapterList_->signal_changed().connect(sigc::mem_fun(*this, &CConnectDlg::OnCbnSelchangeAdapter));
    const auto& ui = shell.ui();
    connectClicked(ui, "IDC_Connect_Refresh", *this, &CConnectDlg::OnBnClickedButtonRefresh);
    connectClicked(ui, "IDC_Connect_OK", *this, &CConnectDlg::OnBnClickedButtonConnect);
    connectClicked(ui, "IDC_Connect_SET_ALIAS", *this, &CConnectDlg::OnBnClickedButtonSetAlias);
    connectClicked(ui, "IDC_Connect_FOE", *this, &CConnectDlg::OnBnClickedButtonFOE);
    dialog_->signal_response().connect(sigc::mem_fun(*this, &CConnectDlg::OnClose));
}

void CConnectDlg::run()
{
    if (Gtk::Window* main = shell_.mainDialog()) dialog_->set_transient_for(*main);
    // All selection fields start at zero, so a dialog closed without a scan leaves no earlier
    // slave chosen.
    shell_.SelSlvNo = 0;
    shell_.SelSlvProduct = 0;
    shell_.SelSlvRevision = 0;
    shell_.SlvResp = 0;
    // dialog_->run() blocks until a response: Connect sends response 0, and OnClose, connected to
    // every response, hides the dialog.
    running = 1;
    dialog_->show();
    InitAdapter();
    dialog_->run();
    running = 0;
}

void CConnectDlg::OnClose(int)
{
    running = 0;
    dialog_->hide();
}

void CConnectDlg::showError(const Glib::ustring& title, const Glib::ustring& text)
{
    ::showError(shell_, dialog_, title, text);
}

void CConnectDlg::InitAdapter()
{
    // remove_all, append and set_active below all fire the combo box's changed signal; while this
    // is false, OnCbnSelchangeAdapter ignores them, so ScanAdapter runs once, at the end.
    initAdapter = false;
    slaveStore_->clear();
    adapterList_->remove_all();

    TamselKordaxLib& lib = shell_.lib();
    uint16_t count = 0;
    std::string name;
    // Index 0 asks for the adapter count; if this call fails, the lists stay empty and no message
    // is shown.
    if (lib.KDX_GetAdapterInfo(count, 0, name) != 0) return;

    int withSlaves = -1;
    {
        BusyCursor busy(*dialog_);
        // Every adapter is initialised, and withSlaves keeps the last one that has slaves. With
        // slaves on adapters 0 and 2 of three, adapter 2 becomes active.
        for (uint16_t adapter = 0; adapter < count; ++adapter) {
            uint16_t ignoredCount = 0;
            name.clear();
            // Only the name is used here; the count was taken by the call above.
            lib.KDX_GetAdapterInfo(ignoredCount, adapter, name);
            adapterList_->append(Platform::decodeLibraryText(name.c_str(), name.size()));
            uint32_t slaves = 0;
            if (lib.KDX_Init(adapter, slaves) == 0 && slaves != 0) withSlaves = adapter;
        }
    }
    if (withSlaves >= 0) {
        adapterList_->set_active(withSlaves);
        ScanAdapter();
    } else {
        showError("Connect", "No EtherCAT Slave Detected");
    }
    initAdapter = true;
}

void CConnectDlg::OnCbnSelchangeAdapter()
{
    if (initAdapter) ScanAdapter();
}

void CConnectDlg::ScanAdapter()
{
    slaveStore_->clear();
    const int active = adapterList_->get_active_row_number();
    // -1 means no adapter is active.
    if (active < 0) return;
    shell_.SelAdapter = static_cast<uint16_t>(active);

    uint32_t count = 0;
    int16_t result = 0;
    {
        BusyCursor busy(*dialog_);
        result = shell_.lib().KDX_Init(shell_.SelAdapter, count);
    }
    if (result != 0 || count == 0) {
        showError("Connect", result != 0 ? resultText(result) : "No EtherCAT slave found on this adapter");
        return;
    }
    // SlvResp is only updated by a successful scan, so a failed scan leaves its earlier value.
    shell_.SlvResp = count;
    // Rows are appended in bus order, so a row's index is the slave's position; on_tree_select and
    // setAliasCell depend on this.
    for (uint32_t position = 0; position < count; ++position) appendSlaveRow(position);

    // Selecting a row does not move the tree's cursor, so on_tree_select is called directly to
    // fill the selection fields.
    if (auto first = slaveStore_->children().begin()) {
        slaveView_->get_selection()->select(first);
        on_tree_select();
    }
}

void CConnectDlg::appendSlaveRow(uint32_t position)
{
    TamselKordaxLib& lib = shell_.lib();
    std::string rawName;
    // Each read is checked on its own, so a failed read leaves that cell empty and the row is
    // still added.
    const bool named = lib.KDX_GetDeviceName(static_cast<uint16_t>(position), rawName) == 0;
    uint32_t version = 0, abortCode = 0;
    const bool versioned = lib.KDX_GetSdoObject(position, kSoftwareVersionObject, 0, 4, version, abortCode) == 0;
    uint16_t alias = 0;
    const bool aliased = lib.KDX_Read_Alias(position, alias) == 0;

    Gtk::TreeRow row = *slaveStore_->append();
    row.set_value(colPosition, Glib::ustring(std::to_string(position)));
    row.set_value(colAlias, Glib::ustring(aliased ? std::to_string(alias) : ""));
    row.set_value(colName, Glib::ustring(named ? Platform::decodeLibraryText(rawName.c_str(), rawName.size()) : ""));
    row.set_value(colVersion, Glib::ustring(versioned ? latin1Text(version) : ""));
}

void CConnectDlg::on_tree_select()
{
    Gtk::TreeModel::iterator selected = slaveView_->get_selection()->get_selected();
    if (!selected) {
        shell_.SelSlvNo = 0;
        shell_.SelSlvProduct = 0;
        shell_.SelSlvRevision = 0;
        return;
    }
    // Rows are top level only, so the path's first index is the bus position.
    const uint32_t position = static_cast<uint32_t>(slaveStore_->get_path(selected)[0]);
    shell_.SelSlvNo = position;
    TamselKordaxLib& lib = shell_.lib();
    uint16_t alias = 0;
    // The return code is not checked, so the cell shows 0 if the call leaves alias untouched; the
    // same holds for product and revision below.
    lib.KDX_Read_Alias(position, alias);
    setAliasCell(position, alias);

    uint32_t product = 0, revision = 0, abortCode = 0;
    lib.KDX_GetSdoObject(position, kIdentityObject, kProductCodeSub, 4, product, abortCode);
    shell_.SelSlvProduct = product;
    lib.KDX_GetSdoObject(position, kIdentityObject, kRevisionSub, 4, revision, abortCode);
    shell_.SelSlvRevision = revision;
}

void CConnectDlg::setAliasCell(uint32_t position, uint16_t alias)
{
    const Glib::ustring text = std::to_string(alias);
    const auto rows = slaveStore_->children();
    // Guards against a position past the rows after a rescan; the entry is updated either way.
    if (position < rows.size()) {
        Gtk::TreeRow row = rows[position];
        row.set_value(colAlias, text);
    }
    aliasEntry_->set_text(text);
}

void CConnectDlg::OnBnClickedButtonRefresh() { InitAdapter(); }

void CConnectDlg::OnBnClickedButtonConnect()
{
    if (!shell_.slaveSelected()) {
        showError("Connect", "No EtherCAT Slave Selected");
        return;
    }
    // Stops the library's op task on the selected adapter, then sends response 0, which closes the
    // dialog and returns from run().
    shell_.lib().KDX_StopDeviceOpTask(shell_.SelAdapter);
    dialog_->response(0);
}

void CConnectDlg::OnBnClickedButtonSetAlias()
{
    const auto alias = static_cast<uint16_t>(int_(aliasEntry_->get_text()));
    TamselKordaxLib& lib = shell_.lib();
    lib.KDX_Write_Alias(shell_.SelSlvNo, alias);
    uint16_t readBack = 0;
    // The alias is read back so the cell and the entry show what the device holds, not what was
    // typed; the write's result is not checked.
    lib.KDX_Read_Alias(shell_.SelSlvNo, readBack);
    setAliasCell(shell_.SelSlvNo, readBack);
}

void CConnectDlg::OnBnClickedButtonFOE()
{
    const std::string chosen = chooseFirmwareFile();
    if (chosen.empty()) return;
    std::string path;
    try {
        // Converted to UTF-8 because the name check and the error messages work on text.
        path = Glib::filename_to_utf8(chosen);
    } catch (const Glib::ConvertError&) {
        showError("FoE", "The name of the chosen file cannot be read as text: " + Glib::filename_display_name(chosen));
        return;
    }
    const std::string model = modelName(shell_.SelSlvProduct);
    // The file's title must match the model name of the selected product code; for model M, only
    // M.efw is accepted.
    if (fileTitle(Glib::path_get_basename(path)) != model) {
        showError("FoE", "The file name must be " + model + ".efw");
        return;
    }
    downloadFirmware(path);
}

std::string CConnectDlg::chooseFirmwareFile()
{
    return FileChooser(*dialog_, "FoE", Gtk::FILE_CHOOSER_ACTION_OPEN, "Load", "*.efw").choose();
}

void CConnectDlg::downloadFirmware(const std::string& path)
{
    // The library takes names in the ANSI code page, so the bare name and the full path are both
    // encoded; either is empty when a character has no code in that page.
    const auto fileName = Platform::encodeFileName(Glib::path_get_basename(path));
    const auto fullPath = Platform::encodeFileName(path);
    if (!fileName || !fullPath) {
        showError("FoE", "The path of the firmware file holds characters that the device library cannot take (" +
                             Platform::fileNameEncoding() + "): " + path);
        return;
    }
    int16_t result = 0;
    {
        // The busy cursor is scoped, so it is restored before the result box appears.
        BusyCursor busy(*dialog_);
        result = shell_.lib().KDX_FirmwareUpdate(shell_.SelSlvNo, *fileName, *fullPath);
    }
    if (result != 0)
        showError("FoE", resultText(result));
    else
        showSuccess(shell_, dialog_, "FoE", "Update Success");
}
