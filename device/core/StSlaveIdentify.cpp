/*
 * Holds the supported models as parallel vectors built from one static row list, and answers
 * product-code questions about them. modelName builds a throwaway table for each lookup, while
 * isMotionModel and isEncoderModel test fixed product-code lists that do not consult the table.
 */
#include "StSlaveIdentify.h"

namespace {

struct ModelRow {
    uint32_t vendor;
    uint32_t productCode;
    uint32_t revision;
    const char* name;
};

const ModelRow kModels[] = {
    {kVendorId, kProductQX3110, 0x00010000, "QX-3110"},
    {kVendorId, kProductQX3140, 0x00010000, "QX-3140"},
    {kVendorId, kProductQX3145, 0x00000000, "QX-3145"},
    {kVendorId, kProductQX3300, 0x00010000, "QX-3300"},
    {kVendorId, kProductQX3257, 0x00020000, "QX-3257"},
    {kVendorId, kProductQX3148, 0x00000000, "QX-3148"},
};

} // namespace

// cnt is taken from the row count, and every vector receives exactly one entry per row in the same
// order, so any index below cnt is valid in all of them. Alias, SerialNo, Found and SlaveDc start
// at 0.
StSlaveIdentify::StSlaveIdentify() : cnt(static_cast<int>(std::size(kModels)))
{
    for (const ModelRow& row : kModels) {
        Vendor.push_back(row.vendor);
        ProductCode.push_back(row.productCode);
        RevisionNO.push_back(row.revision);
        Alias.push_back(0);
        SerialNo.push_back(0);
        Name.push_back(row.name);
        Found.push_back(0);
        SlaveDc.push_back(0);
    }
}

int StSlaveIdentify::rowOf(uint32_t productCode) const
{
    // The rows' product codes are distinct, so the first match is the only one.
    for (int row = 0; row < cnt; ++row)
        if (ProductCode[row] == productCode) return row;
    return -1;
}

std::string modelName(uint32_t productCode)
{
    // A fresh table is built on every call, so fields another table has changed never affect the
    // result.
    const StSlaveIdentify table;
    const int row = table.rowOf(productCode);
    return row < 0 ? std::string() : table.Name[row];
}

bool isMotionModel(uint32_t productCode)
{
    // These lists do not consult kModels, so a model added to the table must also be added here or
    // to isEncoderModel.
    return productCode == kProductQX3110 || productCode == kProductQX3140 || productCode == kProductQX3145 ||
           productCode == kProductQX3148;
}

bool isEncoderModel(uint32_t productCode)
{
    return productCode == kProductQX3300 || productCode == kProductQX3257;
}
