/*
 * The SDO tree window with its own ids and no filter.
 */
#include "CSdoDlg.h"

CSdoDlg::CSdoDlg(Shell& shell)
    : CSdoTreeDlg(shell, {"IDD_SDO_DIALOG", "SDO List", "IDC_Sdo_List_VIEW", "IDC_Sdo_List", "SDO List"})
{
}
