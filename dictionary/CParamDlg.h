// CParamDlg: the parameter window: the SDO list narrowed to the writable parameters of the
// selected slave's model, with saving them to a parameter file, loading such a file into
// the slave, and storing them in the module's EEPROM.
#pragma once

#include "CSdoTreeDlg.h"
#include "ParameterFile.h"
#include "StoreSequence.h"

#include <gtkmm/progressbar.h>

#include <optional>
#include <string>
#include <vector>

class CParamDlg : public CSdoTreeDlg {
public:
    explicit CParamDlg(Shell& shell);

    // As the SDO list's, with the progress bar of the last load reset first.
    void run() override;

    // Reads every saved row from the slave and writes the values to the chosen file; each row
    // that cannot be read is reported and left out.
    void OnBnClickedSave();
    // Writes a chosen file's values into the slave, reading each back.
    void OnBnClickedLoad();
    // Brings the network to PRE-OPERATIONAL and has the module store its parameters.
    void OnBnClickedEEPROM();

    // The Load chooser: the chosen path, or the empty text.
    std::string openFile();
    // The file's entries, or nothing after the refusal's message.
    std::optional<std::vector<ParameterEntry>> getSdoList(const std::string& path);
    // Writes and reads back each entry, with the progress bar moving; stops at the first
    // failure with its message. 0 when every entry went through, -1 otherwise (also for
    // nothing).
    int updateSdos(const std::optional<std::vector<ParameterEntry>>& list);
    // The model's store sequence; done without a write for a product that has none.
    StoreOutcome SaveEEPROM();

protected:
    bool showsObject(const DictionaryObject& object) const override;

private:
    // The Save chooser: the chosen path, or the empty text.
    std::string chooseSaveFile();
    // Reads one row for Save; reports a failure and adds nothing then.
    void readSdo_(const SdoRow& row, std::vector<ParameterEntry>& objects);
    // Writes and reads back one entry; false after the failure's message.
    bool updateSdo(const ParameterEntry& entry);
    // The motion panel and the SDO list close, a running value entry dialog is cancelled.
    void closeOtherSdoUsers();
    void showStoreOutcome(const StoreOutcome& outcome);

    Gtk::ProgressBar* progress_;
};
