// CSdoDlg: the SDO list: every object-dictionary entry of the selected slave with live values.
#pragma once

#include "CSdoTreeDlg.h"

class CSdoDlg : public CSdoTreeDlg {
public:
    explicit CSdoDlg(Shell& shell);
};
