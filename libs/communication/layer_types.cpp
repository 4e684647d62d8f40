/*
 * Maps the type numbers of media and protocols to the factories that build them. Two constant
 * tables hold one row per type, and a row is found by using the type number as the index. The
 * Create functions look up the row through the Find functions, then call its factory with the
 * caller's arguments, so an unknown number ends in a null pointer before a factory runs. The
 * tables are fixed at compile time, so no set-up call has to come first.
 */
#include "communication/layer_types.h"

#include "communication/layer1.h"
#include "communication/layer2.h"
#include "communication/ali_layer2.h"
#include "communication/ap_layer2.h"
#include "communication/basic_layer2.h"
#include "communication/belgium_ali_layer2.h"
#include "communication/bnp_layer2.h"
#include "communication/bridge_l2.h"
#include "communication/cad_layer2.h"
#include "communication/formfeed_layer2.h"
#include "communication/hlim_layer2.h"
#include "communication/mcast_socket_layer1.h"
#include "communication/mmf_layer1.h"
#include "communication/modem_layer1.h"
#include "communication/pipe_layer1.h"
#include "communication/serial_layer1.h"
#include "communication/singlemsg_layer2.h"
#include "communication/smart_layer2.h"
#include "communication/socket_layer1.h"
#include "communication/srdb_layer2.h"
#include "communication/ss7_layer2.h"
#include "communication/ss7_sniffer.h"
#include "communication/telco_layer2.h"
#include "communication/transparent_layer2.h"
#include "communication/usb_layer1.h"
#include "communication/veltrane_layer2.h"
#include "communication/vi7davirev_layer2.h"
#include "communication/zorm_layer2.h"

#include <array>

namespace {

// The position of a row is what finds it: FindLayer1Type indexes with the type number and does not
// compare the type field. Rows must therefore stay in ascending order from 0 without gaps. If the
// array size is raised without adding a row, the extra row is zero-filled, with a null name and a
// null factory.
constexpr std::array<Layer1TypeInfo, 7> kLayer1Types = {{
    {0, "CSerialLayer1", &CSerialLayer1::Create},
    {1, "CPipeLayer1", &CPipeLayer1::Create},
    {2, "CSocketLayer1", &CSocketLayer1::Create},
    {3, "CMemoryMappedFileLayer1", &CMemoryMappedFileLayer1::Create},
    {4, "CModemLayer1", &CModemLayer1::Create},
    {5, "CMCastSocketLayer1", &CMCastSocketLayer1::Create},
    {6, "CUSBLayer1", &CUSBLayer1::Create},
}};

// Position is the key here too, so a type that shares a class still needs its own row: 2 and 6
// both build CGTE_ALILayer2, and 7 to 10 all build CRockwellAliLayer2. Among those four only the
// fourth column differs, 5 for type 7 and 6 for the others.
constexpr std::array<Layer2TypeInfo, 28> kLayer2Types = {{
    {0, "CSingleMsgLayer2", 250, 0, &CSingleMsgLayer2::Create},
    {1, "CSS7Layer2", 60, 0, &CSS7Layer2::Create},
    {2, "CGTE_ALILayer2", 1010, 0, &CGTE_ALILayer2::Create},
    {3, "CBelgium_ALILayer2", 5000, 0, &CBelgium_ALILayer2::Create},
    {4, "CPCALILayer2", 1010, 0, &CPCALILayer2::Create},
    {5, "CVRNALILayer2", 1010, 0, &CVRNALILayer2::Create},
    {6, "CGTE_ALILayer2", 1010, 0, &CGTE_ALILayer2::Create},
    {7, "CRockwellAliLayer2", 1010, 5, &CRockwellAliLayer2::Create},
    {8, "CRockwellAliLayer2", 1010, 6, &CRockwellAliLayer2::Create},
    {9, "CRockwellAliLayer2", 1010, 6, &CRockwellAliLayer2::Create},
    {10, "CRockwellAliLayer2", 1010, 6, &CRockwellAliLayer2::Create},
    {11, "CATnT10DigitAliLayer2", 1010, 0, &CATnT10DigitAliLayer2::Create},
    {12, "Layer2SS7Sniffer", 60, 0, &Layer2SS7Sniffer::Create},
    {13, "CTelCoLayer2", 25, 0, &CTelCoLayer2::Create},
    {14, "CSRDBLayer2", 242, 0, &CSRDBLayer2::Create},
    {15, "CHlimLayer2", 61, 0, &CHlimLayer2::Create},
    {16, "CTransparentLayer2", 1460, 0, &CTransparentLayer2::Create},
    {17, "CSMARTLayer2", 62, 0, &CSMARTLayer2::Create},
    {18, "CBNPLayer2", 1457, 0, &CBNPLayer2::Create},
    {19, "CBasicLayer2", 129, 0, &CBasicLayer2::Create},
    {20, "CCADMsgLayer2", 3000, 0, &CCADMsgLayer2::Create},
    {21, "CVeltraneLayer2", 49, 0, &CVeltraneLayer2::Create},
    {22, "CZORMLayer2", 192, 0, &CZORMLayer2::Create},
    {23, "CFormFeedLayer2", 1024, 0, &CFormFeedLayer2::Create},
    {24, "CVI7DavirevLayer2", 60, 0, &CVI7DavirevLayer2::Create},
    {25, "CAPLayer2", 64, 0, &CAPLayer2::Create},
    {26, "CBridgeLayer2", 32767, 0, &CBridgeLayer2::Create},
    {27, "CCadProxyLayer2", 3000, 0, &CCadProxyLayer2::Create},
}};

}  // namespace

const Layer1TypeInfo* FindLayer1Type(std::int32_t type)
{
    // The test for negative numbers comes first because the index is converted to an unsigned
    // size. Type 6 gives the last row, while 7 and -1 give null. The pointer leads into the static
    // table, so it stays valid and must not be freed.
    return type >= 0 && type < static_cast<std::int32_t>(kLayer1Types.size()) ? &kLayer1Types[type] : nullptr;
}

const Layer2TypeInfo* FindLayer2Type(std::int32_t type)
{
    return type >= 0 && type < static_cast<std::int32_t>(kLayer2Types.size()) ? &kLayer2Types[type] : nullptr;
}

std::unique_ptr<CLayer1> CreateLayer1ByType(std::int32_t type, const char* address, std::int32_t* result,
                                            int* acceptedSocket)
{
    const Layer1TypeInfo* info = FindLayer1Type(type);
    // On this path *result is not written, so the null return is the caller's only sign of an
    // unknown type.
    if (!info || !info->create)
        return nullptr;
    return info->create(address, result, acceptedSocket);
}

std::unique_ptr<CLayer2> CreateLayer2ByType(std::int32_t type, CLayer1* layer1, const char* options)
{
    const Layer2TypeInfo* info = FindLayer2Type(type);
    if (!info || !info->create)
        return nullptr;
    // The caller does not choose the record length; it comes from the row. layer1 is passed on
    // unchecked.
    return info->create(layer1, options, info->minStxRecordLength);
}
