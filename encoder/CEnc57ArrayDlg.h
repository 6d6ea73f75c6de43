// CEnc57ArrayDlg: the compare array window: the 200 compare entries of one channel of the
// compare module, the rows in view kept fresh one per tick, one entry edited at a time, the
// array saved to and loaded from .csv files, and the module's arrays stored in its EEPROM.
#pragma once

#include "CarraySetDlg.h"
#include "CompareArrayFile.h"
#include "PollingWindow.h"

#include <gtkmm/treestore.h>
#include <gtkmm/treeview.h>

#include <deque>
#include <optional>
#include <string>

class CEnc57ArrayDlg : public PollingWindow {
public:
    explicit CEnc57ArrayDlg(Shell& shell);

    // Opens the window over the compare panel for a channel, with the list rebuilt.
    void run(Gtk::Window* parent, int encNo);
    // Cancels a running value dialog first.
    bool onClose(GdkEventAny* event = nullptr) override;
    // Reads the next queued row; with none queued, queues the rows in view.
    bool OnTimer() override;

    // Empties the list and fills it with one row per entry, values not yet read.
    void initTree();

    // An entry as the module gave it. A value whose read failed is 0 and its cell keeps
    // what it showed.
    struct EntryRead {
        CompareEntry entry;
        bool complete = true; // both reads succeeded
    };
    EntryRead readSdo(int row);
    // Writes the position, then the flag, each at the entry's width; results are not used.
    void setSdo(int row, int64_t value, int64_t check);

    void on_tree_DBclick(const Gtk::TreePath& path, Gtk::TreeViewColumn* column);
    bool on_tree_Rclick(GdkEventButton* event);

    void OnBnClickedSavetoFile();
    void OnBnClickedLoadFromFile();
    void OnBnClickedEEPROM();
    // The array store sequence on the module: 0, the failing call's result, or -1 when the
    // module reported a store status other than 0.
    int ArraySaveEEPROM();

    CarraySetDlg& valueDialog() { return setDlg_; }

    // The channel the window was opened for.
    int EncNo = 0;
    // The rows still to be read in this refresh pass.
    std::deque<int> UpdateList;

private:
    uint16_t entryIndex(int row) const;
    std::optional<uint32_t> readValue(int row, uint8_t subindex, uint16_t size);
    void queueRowsInView();
    void editSelectedRow();
    // Save and load once the file is chosen.
    void saveTo(const std::string& path);
    void loadFrom(const std::string& path);
    // Writes the line into the entry and reads it back, up to five times until it matches.
    bool writeVerified(int row, const CompareFileLine& line);

    CarraySetDlg setDlg_;
    Gtk::TreeView* view_;
    Glib::RefPtr<Gtk::TreeStore> store_;
};
