/*
 * Builds the fallback network: an adapter without link first, then a segment with one default
 * slave per model, in model-list order.
 */
#include "NetworkDescription.h"

#include "ModuleModels.h"

NetworkDescription builtInNetwork()
{
    AdapterDescription segment{"Virtual EtherCAT segment", {}};
    for (const ModuleModel& model : moduleModels()) segment.slaves.push_back(defaultSlave(model.productCode));

    NetworkDescription network;
    network.adapters.push_back({"Virtual adapter (no link)", {}});
    network.adapters.push_back(segment);
    return network;
}
