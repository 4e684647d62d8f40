// The manual paging dialog's steering decisions, without a window: which
// channels a tab offers, the frequencies of a channel, which unit aliases the
// alias list shows, the request for the last inbound unit ID and which answer
// to it is taken into the code.
#pragma once

#include "console/paging/manual_page_rules.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The highest unit ID of a Pelmo unit, and of one limited to 16 bits.
inline constexpr std::uint32_t kPelmoUnitIdMost = 16777215;
inline constexpr std::uint32_t kPelmoShortUnitIdMost = 65535;
// Zef unit IDs from here on are reserved in the plans of first parameter 0
// and 1.
inline constexpr std::uint32_t kZefReservedFirst = 0xDEEE;

inline constexpr std::uint8_t kInboundIdRequestMessage = 50;

// Whether a usable channel is offered on a tab of that format type (any other
// value for the Custom tab and for no tab), from its current interface's
// unit-ID format code, interface type and mode mask (bit 0 analog, bit 1
// clear).
bool IsChannelListedForTab(int formatType, int unitIdFormat, int interfaceType, int modeMask);

// The frequency names offered after "Default" (item data 1, 2, ...): none when
// the channel's frequency-selection flag is set, it has one frequency or fewer,
// or fewer names than frequencies.
std::vector<std::string> OfferedFrequencyNames(int selectionFlag, int frequencyCount,
                                               const std::vector<std::string>& names);

// The unit ID a caller-ID record of the slot's unit type shows in the alias
// list (its ID text as four hexadecimal digits for type 10, decimal for type
// 11), or 0 when it is not listed.
std::uint32_t ListedAliasId(const PageFormatSlot& slot, const std::string& idText);

// The code a unit ID stands for on a slot: four hexadecimal digits (type 10) or
// decimal (type 11).
std::string UnitIdCode(const PageFormatSlot& slot, std::uint32_t id);
// The unit ID a typed code stands for, when the code is complete enough to name
// one: exactly four characters for type 10, any for type 11; nothing for other
// types and an empty code.
std::optional<std::uint32_t> CodeUnitId(const PageFormatSlot& slot, const std::string& code);

// The code an inbound unit ID of that kind (0 Zef, 1 Pelmo) gives on the slot,
// or nothing when the kind does not suit the slot's type or the ID is outside
// its plan.
std::optional<std::string> InboundIdCode(const PageFormatSlot& slot, int idKind, std::uint32_t id);

// The sequence number after `sequence`: 0 to 254, then 0 again.
int NextInboundSequence(int sequence);
// The request for the channel's last inbound unit ID on a unit-ID format slot.
std::vector<std::uint8_t> InboundIdRequestPayload(int channel, const PageFormatSlot& slot, int sequence);

// Four upper-case hexadecimal digits of the low 16 bits.
std::string FormatHexCode(std::uint32_t value);
// The decimal text of a Pelmo unit ID (1 to 16777215); empty for any other
// value.
std::string FormatDecimalId(std::uint32_t value);
// The unsigned decimal value the text starts with; 0 when it starts with none
// or it overflows.
std::uint32_t ParseUnsigned(const std::string& text);
