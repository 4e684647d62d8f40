// The media (layer-1 types) and protocols (layer-2 types) an endpoint can be connected with.
//
// A medium or protocol class plugs in by its row of the tables in layer_types.cpp: the row's
// factory builds the class. A row without a factory is a type whose class this build does not
// have; Connect answers it as an unknown type (-10004 or -10005) like a number outside the table.
#pragma once

#include <cstdint>
#include <memory>

class CLayer1;
class CLayer2;

// Builds a medium from its address string (8-bit text, may be null). A medium whose address is
// unusable sets *result to a negative StrandResult (-10011 to -10016); acceptedSocket is a heap
// cell holding a connected socket for the socket medium to take over, or null.
using Layer1Factory = std::unique_ptr<CLayer1> (*)(const char* address, std::int32_t* result, int* acceptedSocket);
// Builds a protocol over the medium with its option string (8-bit text, may be null);
// minStxRecordLength is the row's value (the only protocol that reads it is the Rockwell one).
using Layer2Factory = std::unique_ptr<CLayer2> (*)(CLayer1* layer1, const char* options, int minStxRecordLength);

struct Layer1TypeInfo {
    std::int32_t type;
    const char* className;
    Layer1Factory create;  // null while the class is not built
};

struct Layer2TypeInfo {
    std::int32_t type;
    const char* className;
    // The largest segment the protocol carries (its GetMaxSegmentSize); for type 18 the default
    // of its configurable payload.
    std::int32_t maxSegmentSize;
    int minStxRecordLength;  // 0 where the protocol takes none
    Layer2Factory create;    // null while the class is not built
};

// The row of a type, or null for a number outside the table.
const Layer1TypeInfo* FindLayer1Type(std::int32_t type);
const Layer2TypeInfo* FindLayer2Type(std::int32_t type);

// Build by type; null for an unknown type or one whose class is not built.
std::unique_ptr<CLayer1> CreateLayer1ByType(std::int32_t type, const char* address, std::int32_t* result,
                                            int* acceptedSocket);
std::unique_ptr<CLayer2> CreateLayer2ByType(std::int32_t type, CLayer1* layer1, const char* options);
