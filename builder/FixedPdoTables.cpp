/*
 * Holds the rows that FixedPdoLayout.cpp copies into tempupload. Each row becomes one Entry
 * element, with its index and sub-index written in decimal, so 0x6041 appears as 24641. Mode 3
 * rows map whole objects at sub-index 0. Stepper rows are grouped by PDO index in table order, and
 * appendStepperPdos starts a new PDO wherever the index changes, so rows of one PDO must stay
 * adjacent; an index that came back later would make a second PDO. The sizes declared in the
 * header must equal the rows listed, since a shorter list leaves value-initialized rows with null
 * names.
 */
#include "FixedPdoTables.h"

// clang-format off
const std::array<PdoEntryRow, 6> Mode3_TxPdo_Entries = {{
    {0x6041, 0, 16, "Statusword",                 "UINT"},
    {0x603F, 0, 16, "Error code",                 "UINT"},
    {0x6061, 0,  8, "Modes of operation display", "SINT"},
    {0x6064, 0, 32, "Position actual value",      "DINT"},
    {0x606C, 0, 32, "Velocity actual value",      "DINT"},
    {0x60FD, 0, 32, "Digital inputs",             "UDINT"},
}};

// Four whole objects, 16 + 8 + 32 + 32 = 88 bits or 11 bytes, written to the Sm 2 sync manager as
// PDO 0x1600. The transmit table above totals 16 + 16 + 8 + 32 + 32 + 32 = 136 bits or 17 bytes,
// for PDO 0x1A00 on Sm 3.
const std::array<PdoEntryRow, 4> Mode3_RxPdo_Entries = {{
    {0x6040, 0, 16, "Controlword",        "UINT"},
    {0x6060, 0,  8, "Modes of operation", "SINT"},
    {0x607A, 0, 32, "Target position",    "DINT"},
    {0x60FF, 0, 32, "Target velocity",    "DINT"},
}};

// Five groups per axis: 0x1A01 ENC Status with 13 rows and 48 bits, 0x1A03 STM Status with 16
// one-bit rows, 0x1A04 with two 32-bit info values, 0x1A06 POS Status with 13 rows and 80 bits,
// and 0x1A08 Latch Status with 9 rows and 80 bits. That makes 53 rows and 288 bits, 36 bytes, in
// all. In every group the flags and gaps before the 32-bit values add up to 16 bits, e.g. 11
// one-bit rows and a 5-bit gap in ENC Status, so a changed flag or gap width must be balanced.
// With four axes ENC Status repeats at 0x1A11, 0x1A21 and 0x1A31.
const std::array<StepperPdoRow, 53> Stepper_TxPdo_Entries = {{
    {0x1A01, "ENC Status", {0,       0,  1, "Gap",                                 ""}},
    {0x1A01, "ENC Status", {0,       0,  1, "Gap",                                 ""}},
    {0x1A01, "ENC Status", {0x6000,  3,  1, "Set encoder done",                    "BIT"}},
    {0x1A01, "ENC Status", {0x6000,  4,  1, "Set encoder z latch-clear mode done", "BIT"}},
    {0x1A01, "ENC Status", {0x6000,  5,  1, "Counter underflow",                   "BIT"}},
    {0x1A01, "ENC Status", {0x6000,  6,  1, "Counter overflow",                    "BIT"}},
    {0x1A01, "ENC Status", {0x6000,  7,  1, "Encoder index event",                 "BIT"}},
    {0x1A01, "ENC Status", {0,       0,  1, "Gap",                                 ""}},
    {0x1A01, "ENC Status", {0,       0,  5, "Gap",                                 ""}},
    {0x1A01, "ENC Status", {0x6000, 14,  1, "Sync error",                          "BIT"}},
    {0x1A01, "ENC Status", {0,       0,  1, "Gap",                                 ""}},
    {0x1A01, "ENC Status", {0x6000, 16,  1, "TxPDO Toggle",                        "BIT"}},
    {0x1A01, "ENC Status", {0x6000, 17, 32, "Actual encoder value",                "DINT"}},

    {0x1A03, "STM Status", {0x6010,  1, 1, "Ready to enable",          "BIT"}},
    {0x1A03, "STM Status", {0x6010,  2, 1, "Ready",                    "BIT"}},
    {0x1A03, "STM Status", {0x6010,  3, 1, "Warning",                  "BIT"}},
    {0x1A03, "STM Status", {0x6010,  4, 1, "Warning over temperature", "BIT"}},
    {0x1A03, "STM Status", {0x6010,  5, 1, "Warning open load",        "BIT"}},
    {0x1A03, "STM Status", {0x6010,  6, 1, "Error",                    "BIT"}},
    {0x1A03, "STM Status", {0x6010,  7, 1, "Error over temperature",   "BIT"}},
    {0x1A03, "STM Status", {0x6010,  8, 1, "Error short to ground",    "BIT"}},
    {0x1A03, "STM Status", {0x6010,  9, 1, "Moving positive",          "BIT"}},
    {0x1A03, "STM Status", {0x6010, 10, 1, "Moving negative",          "BIT"}},
    {0x1A03, "STM Status", {0x6010, 11, 1, "Torque reduced",           "BIT"}},
    {0x1A03, "STM Status", {0x6010, 12, 1, "Digital input 1 ",         "BIT"}},
    {0x1A03, "STM Status", {0x6010, 13, 1, "Digital input 2",          "BIT"}},
    {0x1A03, "STM Status", {0x6010, 14, 1, "Sync error",               "BIT"}},
    {0x1A03, "STM Status", {0x6010, 15, 1, "Motor standstill",         "BIT"}},
    {0x1A03, "STM Status", {0x6010, 16, 1, "TxPDO Toggle",             "BIT"}},

    {0x1A04, "STM Synchron Info Data Entrys", {0x6010, 17, 32, "Info data 1", "DINT"}},
    {0x1A04, "STM Synchron Info Data Entrys", {0x6010, 18, 32, "Info data 2", "DINT"}},

    {0x1A06, "POS Status", {0x6020,  1,  1, "Busy",                  "BIT"}},
    {0x1A06, "POS Status", {0x6020,  2,  1, "In-Target",             "BIT"}},
    {0x1A06, "POS Status", {0x6020,  3,  1, "Warning",               "BIT"}},
    {0x1A06, "POS Status", {0x6020,  4,  1, "Error",                 "BIT"}},
    {0x1A06, "POS Status", {0,       0,  1, "Gap",                   ""}},
    {0x1A06, "POS Status", {0x6020,  6,  1, "Accelerate",            "BIT"}},
    {0x1A06, "POS Status", {0x6020,  7,  1, "Decelerate",            "BIT"}},
    {0x1A06, "POS Status", {0x6020,  8,  1, "Soft Emg",              "BIT"}},
    {0x1A06, "POS Status", {0x6020,  9,  1, "Cmd rejected",          "BIT"}},
    {0x1A06, "POS Status", {0x6020, 10,  1, "Cmd aborted",           "BIT"}},
    {0x1A06, "POS Status", {0,       0,  6, "Gap",                   ""}},
    {0x1A06, "POS Status", {0x6020, 17, 32, "Actual motor position", "DINT"}},
    {0x1A06, "POS Status", {0x6020, 33, 32, "Actual motor velocity", "DINT"}},

    // Sub-index 17 is not used: the two latched values sit at 18 and 19.
    {0x1A08, "Latch Status", {0x6030,  1,  1, "Latch extern valid DI 1",        "BIT"}},
    {0x1A08, "Latch Status", {0x6030,  2,  1, "Latch extern valid DI 2",        "BIT"}},
    {0x1A08, "Latch Status", {0x6030,  3,  1, "Status of extern Latch DI 1",    "BIT"}},
    {0x1A08, "Latch Status", {0x6030,  4,  1, "Status of extern Latch DI 2",    "BIT"}},
    {0x1A08, "Latch Status", {0,       0,  4, "Gap",                            ""}},
    {0x1A08, "Latch Status", {0,       0,  7, "Gap",                            ""}},
    {0x1A08, "Latch Status", {0x6030, 16,  1, "TxPDO Toggle",                   "BIT"}},
    {0x1A08, "Latch Status", {0x6030, 18, 32, "Latched_Enc_Value",              "DINT"}},
    {0x1A08, "Latch Status", {0x6030, 19, 32, "Latched position counter Value", "DINT"}},
}};

// Four groups per axis: 0x1601 ENC Control with 8 rows and 80 bits, 0x1602 STM Control with 6 rows
// and 16 bits, 0x1606 POS Control with 9 rows and 128 bits, and 0x1607 LATCH CONTROL with 6 rows
// and 16 bits. That makes 29 rows and 240 bits, 30 bytes, in all. The flags, the 8-bit latch-clear
// mode and the gaps before each group's wider values fill 16 bits: 1 + 3 + 4 + 8 in ENC Control
// and 2 + 6 + 8 in POS Control. Gap rows are written with Index 0, SubIndex 0 and an empty
// DataType element.
const std::array<StepperPdoRow, 29> Stepper_RxPdo_Entries = {{
    {0x1601, "ENC Control", {0,       0,  1, "Gap",                            ""}},
    {0x1601, "ENC Control", {0x7000,  2,  1, "Set encoder",                    "BIT"}},
    {0x1601, "ENC Control", {0x7000,  3,  1, "Set position counter",           "BIT"}},
    {0x1601, "ENC Control", {0x7000,  4,  1, "Set encoder z latch-clear mode", "BIT"}},
    {0x1601, "ENC Control", {0,       0,  4, "Gap",                            ""}},
    {0x1601, "ENC Control", {0x7000,  6,  8, "Encoder z latch-clear mode",     "BIT8"}},
    {0x1601, "ENC Control", {0x7000, 17, 32, "Set encoder value",              "DINT"}},
    {0x1601, "ENC Control", {0x7000, 18, 32, "Set position counter value",     "DINT"}},

    {0x1602, "STM Control", {0x7010,  1, 1, "Enable",          "BIT"}},
    {0x1602, "STM Control", {0x7010,  2, 1, "Reset",           "BIT"}},
    {0x1602, "STM Control", {0x7010,  3, 1, "Reduce torque",   "BIT"}},
    {0x1602, "STM Control", {0,       0, 5, "Gap",             ""}},
    {0x1602, "STM Control", {0x7010, 12, 1, "Digital output1", "BIT"}},
    {0x1602, "STM Control", {0,       0, 7, "Gap",             ""}},

    {0x1606, "POS Control", {0x7020,  1,  1, "Execute",        "BIT"}},
    {0x1606, "POS Control", {0x7020,  2,  1, "Emergency stop", "BIT"}},
    {0x1606, "POS Control", {0,       0,  6, "Gap",            ""}},
    {0x1606, "POS Control", {0,       0,  8, "Gap",            ""}},
    {0x1606, "POS Control", {0x7020, 17, 32, "Target position", "DINT"}},
    {0x1606, "POS Control", {0x7020, 33, 32, "Velocity",       "DINT"}},
    {0x1606, "POS Control", {0x7020, 34, 16, "Start type ",    "UINT"}},
    {0x1606, "POS Control", {0x7020, 35, 16, "Acceleration",   "UINT"}},
    {0x1606, "POS Control", {0x7020, 36, 16, "Deceleration",   "UINT"}},

    {0x1607, "LATCH CONTROL", {0x7030, 1, 1, "ENABLE LATCH ACTIVE ENGE DI 1",   "BIT"}},
    {0x1607, "LATCH CONTROL", {0x7030, 2, 1, "ENABLE LATCH ACTIVE ENGE DI 2",   "BIT"}},
    {0x1607, "LATCH CONTROL", {0x7030, 3, 1, "ENABLE LATCH INACTIVE ENGE DI 1", "BIT"}},
    {0x1607, "LATCH CONTROL", {0x7030, 4, 1, "ENABLE LATCH INACTIVE ENGE DI 2", "BIT"}},
    {0x1607, "LATCH CONTROL", {0,      0, 4, "GAP",                             ""}},
    {0x1607, "LATCH CONTROL", {0,      0, 8, "GAP",                             ""}},
}};
// clang-format on
