// CSdoTreeDlg: what the SDO list and the parameter window share: the tree of dictionary
// entries filled from the dictionary file each time the window opens, the polling of the rows
// on screen (one SDO read per tick), and editing a row through the value entry dialog.
#pragma once

#include "DictionaryFile.h"
#include "PollingWindow.h"
#include "SdoRow.h"

#include <gtkmm/treestore.h>
#include <gtkmm/treeview.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// Where a window of this kind finds its widgets, and how it names itself.
struct SdoTreeIds {
    const char* window;
    const char* title;
    const char* view;
    const char* store;
    const char* messageTitle; // of the dictionary file's messages
};

class CSdoTreeDlg : public PollingWindow {
public:
    // Shows the window, reads the dictionary file anew and starts polling; the window stays
    // open, empty and without polling when the file cannot be used.
    virtual void run();
    bool OnTimer() override;

    // -1 stops the poll timer; any other state starts it unless it runs.
    void setTimer(int state);
    // Empties the store and builds the view's seven columns afresh.
    void initTree();
    // Fills the store from the dictionary file; -1 (after its message) when that failed.
    int viewSdo();
    // Reads one row from the slave and shows the value. Status 0 when a read was issued, also
    // one that failed (value 0 then); -1 when the row was passed over: not readable, or with
    // RW 1 not writable.
    std::pair<int, int64_t> readSdo(const Gtk::TreePath& row, int RW = 0);
    // Offers the value in the value entry dialog and writes what the user confirms: the
    // library's result, or nothing when the user did not confirm.
    std::optional<int16_t> setSdo(const Gtk::TreePath& row, int64_t value);
    void on_tree_DBclick(const Gtk::TreePath& path, Gtk::TreeViewColumn* column);
    bool on_tree_Rclick(GdkEventButton* event);

    // One element per row in the order the rows were added: its index text and its
    // enumeration texts.
    std::vector<std::string> SdoEnumList;
    std::vector<std::vector<std::string>> EnumList;
    // The rows still to be read in this polling pass.
    std::deque<Gtk::TreePath> UpdateList;

protected:
    CSdoTreeDlg(Shell& shell, const SdoTreeIds& ids);

    // Whether an object of the model gets rows (its own and its sub-objects'); every one does
    // unless a window narrows it.
    virtual bool showsObject(const DictionaryObject& object) const;

    const Glib::RefPtr<Gtk::TreeStore>& store() { return store_; }
    SdoRow rowAt(const Gtk::TreeIter& row) const;
    // The first enumeration list registered under the index text.
    const std::vector<std::string>* enumsOf(const std::string& indexText) const;

private:
    // Takes the enumeration lists out of the objects.
    void fill(std::vector<DictionaryObject>& objects);
    void registerEnums(DictionaryEntry& entry);
    GtkTreeIter prependRow(const DictionaryEntry& entry, const std::string& current, GtkTreeIter* parent);
    // The positions of the rows on screen, children of expanded objects in place of them.
    void buildUpdateList();
    void editSelectedRow();

    const char* messageTitle_;
    Gtk::TreeView* view_;
    Glib::RefPtr<Gtk::TreeStore> store_;
};
