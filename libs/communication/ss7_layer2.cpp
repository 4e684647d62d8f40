/*
 * Creates the short-header link for a medium, ignoring the minimum record length.
 */
#include "communication/ss7_layer2.h"

std::unique_ptr<CLayer2> CSS7Layer2::Create(CLayer1* layer1, const char* options, int /*minStxRecordLength*/)
{
    return std::make_unique<CSS7Layer2>(layer1, options);
}
