/*
 * Creates the protocol object behind the CLayer2 interface; the record length is ignored.
 */
#include "communication/vi7davirev_layer2.h"

std::unique_ptr<CLayer2> CVI7DavirevLayer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CVI7DavirevLayer2>(layer1, options);
}
