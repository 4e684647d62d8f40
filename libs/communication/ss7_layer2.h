// Layer-2 type 1: the console link's procedure with a four-byte header and no express bytes.
#pragma once

#include "communication/ss7_link.h"

#include <memory>

class CSS7Layer2 final : public CSS7LinkLayer2<LAYER2_SS7MSG> {
public:
    // The option string is not used.
    CSS7Layer2(CLayer1* layer1, const char* options) : CSS7LinkLayer2(layer1, options) {}

    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);
};
