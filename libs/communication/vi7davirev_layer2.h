// Layer-2 type 24, the console link's protocol: error-correcting signal units with a seven-byte
// header that carries three express bytes (ss7_link.h has the procedure).
#pragma once

#include "communication/ss7_link.h"

#include <memory>

class CVI7DavirevLayer2 final : public CSS7LinkLayer2<LAYER2_SS7EXPRMSG> {
public:
    // The option string is not used.
    CVI7DavirevLayer2(CLayer1* layer1, const char* options) : CSS7LinkLayer2(layer1, options) {}

    static std::unique_ptr<CLayer2> Create(CLayer1* layer1, const char* options, int minStxRecordLength);
};
