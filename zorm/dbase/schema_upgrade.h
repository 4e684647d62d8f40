// Repairs made to a database read from an image of an older schema, once the whole image is read:
// values the older schemas did not have or allowed are brought into line with the current model.
// They work in place on the tables and never throw; slots beyond a table's end are never touched.
#pragma once

#include "zorm/dbase/db_array.h"
#include "zorm/dbase/db_channel.h"
#include "zorm/dbase/db_console.h"
#include "zorm/dbase/db_system.h"

// Custom labels 48 and 51 are reserved for the system's own use: when an older database uses
// them, they are reset to their defaults (free).
void ResetReservedCustomLabels(DbRArray<DbCustomLabel>& labels);

// Older schemas let a Vexa interface be wired otherwise: every defined channel whose main
// interface is signalled by Vexa gets four-wire full duplex on it and, with an alternate
// interface, on that one too, which is then marked as on a different base station. Nothing for a
// table of more than 128 channels.
void UpgradeSchema7Channels(DbRArray<DbChannel>& channels);

// With an external clock source the consoles cannot set the date and time: the setting is cleared
// on every defined console (the first 36 slots).
void ApplyExternalClockSource(const DbSysFeature& system, DbRArray<DbConsole>& consoles);

// Checks the main/standby relays of the first 128 channels: a defined channel with relays
// (standby mode 1 or 3) whose host console is out of range loses its standby mode (0); one whose
// number of relays is 0 gets the number of its relays that have a position. True when a standby
// mode was reset; false when nothing needed it and for a table of more than 128 channels, which
// is left alone.
bool CheckMainStandbyRelays(DbRArray<DbChannel>& channels);
