/*
 * Maps device-library result codes to fixed texts through one static table searched linearly.
 * ErrorDict::find returns the table's text or nullptr, ErrorDict::size counts the entries, and
 * resultText adds a generated fallback so a caller always has something to show.
 */
#include "ErrorDict.h"

namespace {

// One table row; text points at a string literal with static storage, so find can hand the pointer
// out and it stays valid for the whole run.
struct ResultMessage {
    int code;
    const char* text;
};

// Each code appears once, so the first match in find is the only one; a duplicate added later
// would be hidden behind the earlier row. The rows are not ordered by code (positive groups come
// before negative ones), so a lookup cannot use binary search without re-sorting the table.
const ResultMessage kResultMessages[] = {
    {1, "Failed to get KORDAX SDK Version"},
    {2, "Device number exceeds connected slave count"},
    {3, "Network adapter number exceeds installed adapter count"},
    {4, "Failed to find device, no EtherCAT slave detected"},
    {5, "NIC initialization failure, no device connected"},
    {6, "Failed to find network adapter, no adapter installed"},
    {7, "Failed to create thread"},
    {8, "Error: 8"},
    {9, "Not all slaves are in state OPERATIONAL"},
    {10, "KORDAX SDK does not support current PC platform "},
    {51, "KDX_ADAPTER_NOT_OPEN"},
    {52, "KDX_ADAPTER_ALREADY_OPENED"},
    {53, "KDX_INVALID_ADAPTER"},
    {54, "KDX_INVALID_SLAVE"},
    {55, "KDX_INVALID_CHANNEL"},
    {56, "KDX_WRONG_PARAMETER"},
    {57, "KDX_WRONG_STATE_MACHINE"},
    {58, "KDX_WRONG_SLAVE_TYPE"},
    {59, "KDX_OPEN_FILE_FAILED"},
    {60, "KDX_INCORRECT_FILE_SIZE"},
    {61, "KDX_WORKING_COUNTER"},
    {62, "KDX_SDO_NO_RESPONSE"},
    {63, "KDX_SDO_ACCESS_FAILED"},
    {64, "KDX_FOE_REQUEST_BOOT_FAILED"},
    {65, "KDX_FOE_FAILED"},
    {-1, "Network adapter is not open"},
    {-2, "Network adapter is already opened"},
    {-3, "Invalid adapter number"},
    {-4, "Invalid slave number"},
    {-5, "Invalid channel number"},
    {-6, "Invalid parameter"},
    {-7, "Master is not in state OPERATIONAL"},
    {-8, "Slave type error"},
    {-9, "Failed to open *.bin file"},
    {-10, "Incorrect file size"},
    {-11, "EtherCAT working counter error, please check slave connection status"},
    {-12, "No SDO response received"},
    {-13, "Failed to access SDO"},
    {-101, "KDXM_ERR_QX3X_AXIS_BUSY"},
    {-102, "KDXM_ERR_QX3X_AXIS_NOT_READY"},
    {-103, "KDXM_ERR_QX3X_AXIS_ERROR"},
    {-104, "KDXM_ERR_QX3X_INVALID_AXIS_STATE"},
    {-105, "KDXM_ERR_QX3X_GET_INVALID_SDO_VALUE"},
    {-106, "KDXM_ERR_QX3X_SET_INVALID_SDO_VALUE"},
    {-107, "KDXM_ERR_QX3X_SET_INVALID_AXIS_NO"},
    {-108, "KDXM_ERR_QX3X_SET_PREOP_TIMEOUT"},
    {-109, "KDXM_ERR_QX3X_SET_OP_TIMEOUT"},
    {-110, "KDXM_ERR_QX3X_SAVE_INTER_EEP_FAILED"},
    {-111, "KDXM_ERR_QX3X_SAVE_INTER_EEP_CNT_ERR"},
    {-112, "KDXM_ERR_QX3X_SET_SDO_FAILED"},
    {-113, "KDXM_ERR_QX3X_SET_INVALID_PARAMETER"},
    {-114, "KDXM_ERR_QX3X_HOME_METHOD_NOT_SUPPORT"},
    {-201, "KDXM_ERR_402_INVALID_AXIS_STATE"},
    {-255, "KDXM_QX3X_BUSY_SETTING_INITIAL_CFG"},
};

} // namespace

namespace ErrorDict {

const char* find(int code)
{
    // A plain scan over every row; a code with no row, 0 included, runs to the end and gives
    // nullptr.
    for (const ResultMessage& entry : kResultMessages)
        if (entry.code == code) return entry.text;
    return nullptr;
}

// std::size on the array gives the row count at compile time, so it follows any row added to or
// removed from the table.
int size() { return static_cast<int>(std::size(kResultMessages)); }

} // namespace ErrorDict

std::string resultText(int code)
{
    // For example, resultText(-4) gives "Invalid slave number", while resultText(7000) finds no
    // row and gives "Unknown error code 7000", and resultText(-300) gives "Unknown error code
    // -300".
    if (const char* text = ErrorDict::find(code)) return text;
    return "Unknown error code " + std::to_string(code);
}
