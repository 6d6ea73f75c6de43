/*
 * Writes the parts of a matched row's Slave that come before its sync managers. Identity values
 * come from the model table row, not from the ESI. Only the profile number and the Dc op modes are
 * read from the device. writeSlaveType must run before writeDistributedClocks and writeDomain,
 * which read slave.type.
 */
#include "SlaveSettings.h"

#include "EsiReading.h"

#include <string>

namespace {

std::string decimal(uint32_t value) { return std::to_string(value); }

std::string profileNumber(const pugi::xml_node& device)
{
    // ProfileNo directly under Profile is preferred, and the one under ChannelInfo is the
    // fallback; when neither exists the text is empty, so the type is generic.
    pugi::xml_node number = firstOnPath(device, {"Profile", "ProfileNo"});
    if (!number) number = firstOnPath(device, {"Profile", "ChannelInfo", "ProfileNo"});
    return number.text().get();
}

// #x0300 gives 300 and #x0000 gives 0: the leading marks and zeros go.
std::string assignActivateText(const std::string& text)
{
    // Any mix of leading '#', 'x' and '0' characters is stripped; a text such as 768 has none of
    // them and stays as it is.
    const size_t start = text.find_first_not_of("#x0");
    return start == std::string::npos ? std::string("0") : text.substr(start);
}

const char* dcSupport(int slaveDc)
{
    // The tally maps to support levels as follows: 0 or 1 gives "1", 2 gives "2", and anything
    // higher gives "3".
    if (slaveDc <= 1) return "1";
    return slaveDc == 2 ? "2" : "3";
}

} // namespace

void writeIdentity(MatchedSlave& slave)
{
    const StSlaveIdentify& models = slave.models;
    const int row = slave.row;
    const pugi::xml_node temp = slave.tempupload;
    // The position is the row index in the table.
    appendText(temp, "Position", std::to_string(row));
    appendText(temp, "Alias", decimal(models.Alias[row]));
    appendText(temp, "ProductCode", decimal(models.ProductCode[row]));
    appendText(temp, "VendorID", decimal(models.Vendor[row]));
    appendText(temp, "RevisionNo", decimal(models.RevisionNO[row]));
    appendText(temp, "SerialNo", decimal(models.SerialNo[row]));

    // The pdo Slave carries the identity as attributes and the alias as a child element.
    slave.pdo.append_attribute("ProductCode") = decimal(models.ProductCode[row]).c_str();
    slave.pdo.append_attribute("VendorID") = decimal(models.Vendor[row]).c_str();
    slave.pdo.append_attribute("RevisionNo") = decimal(models.RevisionNO[row]).c_str();
    appendText(slave.pdo, "Alias", decimal(models.Alias[row]));
}

void writeSlaveType(MatchedSlave& slave)
{
    // The stepper models describe themselves with whatever profile; their layout is fixed.
    const uint32_t productCode = slave.models.ProductCode[slave.row];
    if (productCode == kProductQX3110)
        slave.type = SLAVE_TYPE_STEPPER_MOTOR;
    else if (productCode == kProductQX3140)
        slave.type = SLAVE_TYPE_4_AXIS_STEPPER_MOTOR;
    else
        slave.type = profileNumber(slave.device) == "402" ? SLAVE_TYPE_CiA402 : SLAVE_TYPE_GENERIC;
    appendText(slave.tempupload, "SlaveType", std::to_string(slave.type));
    appendText(slave.tempupload, "SlaveTypeName", slave.models.Name[slave.row]);
}

void writeDistributedClocks(MatchedSlave& slave)
{
    // This is a reference into the model table, so the tally stays visible through models() and
    // adds to whatever value the row already held.
    int& slaveDc = slave.models.SlaveDc[slave.row];
    pugi::xml_node dc = slave.tempupload.append_child("Dc");
    for (const pugi::xml_node& opMode : slave.device.child("Dc").children("OpMode")) {
        pugi::xml_node out = dc.append_child("OpMode");
        if (const pugi::xml_node desc = opMode.child("Desc")) appendText(out, "Desc", desc.text().get());
        if (const pugi::xml_node assign = opMode.child("AssignActivate")) {
            const std::string text = assignActivateText(assign.text().get());
            appendText(out, "AssignActivate", text);
            // Each op mode that has AssignActivate adds 1 when the value is zero and 2 otherwise;
            // op modes without it add nothing. Starting from 0, a #x0000 mode plus a #x0300 mode
            // give a tally of 3, so DcSupport is "3".
            slaveDc += text == "0" ? 1 : 2;
        }
    }
    appendText(slave.tempupload, "DcSupport", dcSupport(slaveDc));
    // DcSetup is "1" only when the tally is exactly 2 or the slave is CiA402.
    appendText(slave.tempupload, "DcSetup", slaveDc == 2 || slave.type == SLAVE_TYPE_CiA402 ? "1" : "0");
}

void writeDomain(MatchedSlave& slave)
{
    const pugi::xml_node temp = slave.tempupload;
    // Only generic slaves get domain 0.
    appendText(temp, "DomainNo", slave.type == SLAVE_TYPE_GENERIC ? "0" : "1");
    appendText(temp, "DomainType", "0");
}
