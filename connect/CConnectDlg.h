// The connect dialog: where the user picks the network adapter and the slave that every
// other window works on. It is the only writer of the main window's selection fields.
#pragma once

#include "Shell.h"

#include <gtkmm/button.h>
#include <gtkmm/comboboxtext.h>
#include <gtkmm/dialog.h>
#include <gtkmm/entry.h>
#include <gtkmm/treestore.h>
#include <gtkmm/treeview.h>

class CConnectDlg : public Dialog {
public:
    explicit CConnectDlg(Shell& shell);

    // 1 while the dialog is shown.
    int running = 0;
    // False while the adapter list is being built, so that its change handler keeps still.
    bool initAdapter = false;

    // Opens the dialog modally and returns when it gets a response.
    void run();
    void OnClose(int response);

    bool isOpen() const override { return running != 0; }
    void close() override { dialog_->response(Gtk::RESPONSE_DELETE_EVENT); }

    void InitAdapter();
    void ScanAdapter();
    void on_tree_select();
    void OnCbnSelchangeAdapter();
    void OnBnClickedButtonRefresh();
    void OnBnClickedButtonConnect();
    void OnBnClickedButtonSetAlias();
    void OnBnClickedButtonFOE();

private:
    enum Column { colPosition = 0, colAlias = 1, colName = 2, colVersion = 3 };

    void appendSlaveRow(uint32_t position);
    void setAliasCell(uint32_t position, uint16_t alias);
    // The chosen firmware file in the file system's encoding, or the empty text when the
    // chooser was cancelled.
    std::string chooseFirmwareFile();
    void downloadFirmware(const std::string& path);
    void showError(const Glib::ustring& title, const Glib::ustring& text);

    Shell& shell_;
    Gtk::Dialog* dialog_;
    Gtk::ComboBoxText* adapterList_;
    Gtk::TreeView* slaveView_;
    Glib::RefPtr<Gtk::TreeStore> slaveStore_;
    Gtk::Entry* aliasEntry_;
};
