// A model-table row that a device description has matched, with the row's Slave element in
// each of the three trees. The steps that fill those elements all work on one of these.
#pragma once

#include "DictionaryOutput.h"
#include "SlaveTypes.h"
#include "StSlaveIdentify.h"

#include <pugixml.hpp>

struct MatchedSlave {
    StSlaveIdentify& models;
    int row;
    pugi::xml_node device;
    pugi::xml_node tempupload;
    pugi::xml_node sdo;
    pugi::xml_node pdo;
    DictionaryOutput& dictionary; // where the row's Object elements go
    SlaveType type = SLAVE_TYPE_GENERIC;
};
