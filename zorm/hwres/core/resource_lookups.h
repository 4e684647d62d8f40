// The names of the records that hold the resources of the tree, for the configuration view: the
// caller reads a resource's user kind from the tree and asks the lookup of that kind, passing
// its own copy of the table to search. Records are searched in table order, defined ones only,
// and the first match names the resource: its stored name as it stands (blank-padded), except
// FindUserName's. A null table or no match gives "Unknown" (string 232).
//
// User kind 1: FindPAName (audio port), FindPANameByRelay; 2: FindSpeakerName; 3: FindOutputName
// (relay), FindInputName (opto); 4: FindUserName (audio port or radio circuit),
// FindChannelNameByRelay, FindChannelNameByOpto; 6: the receiver cell lookups; 7:
// FindFireAmpName. The YEM's kinds 5 and 8 have none.
#pragma once

#include "zorm/dbase/dbase.h"

#include <string>

namespace ResourceManagement {

// The channel on the port or radio circuit by either interface, whatever its connection: its
// name without trailing blanks, followed by "- Main" when the channel has an alternate interface
// and it is found by its main one, or by "- Alter." when found by the alternate one.
std::string FindUserName(const DbRArray<DbChannel>* channels, int console, int position, int port);
std::string FindFireAmpName(const DbEArray<DbFireAmp>* amps, int console, int position, int port);
std::string FindSpeakerName(const DbRArray<DbSpeaker>* speakers, int console, int position, int port);
std::string FindPAName(const DbRArray<DbPA>* pas, int console, int position, int port);

// Relays and optos by console, location (0 shelf, 1 I/O module, 2 YEM), position and number.
std::string FindChannelNameByOpto(const DbRArray<DbChannel>* channels, int console, int location, int position,
                                  int number);
std::string FindChannelNameByRelay(const DbRArray<DbChannel>* channels, int console, int location, int position,
                                   int number);
std::string FindInputName(const DbRArray<DbInput>* inputs, int console, int location, int position, int number);
std::string FindOutputName(const DbRArray<DbOutput>* outputs, int console, int location, int position, int number);
// Whether or not the PA's relay flag is set.
std::string FindPANameByRelay(const DbRArray<DbPA>* pas, int console, int location, int position, int number);

// The relays and optos of a receiver cell lie on the I/O module at the position given.
std::string FindReceiverCellNameByOpto(const DbEArray<DbReceiverCell>* cells, int console, int module, int number);
std::string FindReceiverCellNameByRelay(const DbEArray<DbReceiverCell>* cells, int console, int module, int number);

}  // namespace ResourceManagement
