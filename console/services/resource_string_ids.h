// The string ids of the resource records' default names and of the record categories' names, in
// the console's string table (a language library may replace them).
#pragma once

namespace resource_strings {

// A category's name: kCategoryName + category (0 to 7).
inline constexpr unsigned kCategoryName = 30000;
// A kind's default name, a format taking one number: kDefaultName + kind code.
inline constexpr unsigned kDefaultName = 30000;
// The default name of index 0 of the patch (124) and multi-select (160) buttons, which differs
// from the others: kFirstDefaultName + kind code.
inline constexpr unsigned kFirstDefaultName = 30200;

// The channel record's default aliases, site names and display texts.
inline constexpr unsigned kFrequencyAlias = 30400;    // "Frequency %d"
inline constexpr unsigned kTalkgroupAlias = 30401;    // "Talkgroup %i"
inline constexpr unsigned kKeyAlias = 30402;          // "CKR %d"
inline constexpr unsigned kMainSite = 30403;
inline constexpr unsigned kStandbySite = 30404;       // of a main and standby channel
inline constexpr unsigned kNumberedStandby = 30405;   // "Standby %u", of a multi-site channel
inline constexpr unsigned kAlternateSite = 30406;
inline constexpr unsigned kTalkgroupNotConfigured = 30407;
inline constexpr unsigned kCallStateText = 30407;     // + call state 1 to 3
// + interface type 0 to 6, + radio model 0 to 4.
inline constexpr unsigned kInterfaceType = 30420;
inline constexpr unsigned kRadioModel = 30430;
// "Button A" to "Button R": + letter 0 to 17.
inline constexpr unsigned kButtonLetter = 30440;
inline constexpr unsigned kOrangeButton = 30460;
inline constexpr unsigned kMicNoDot = 30461;
inline constexpr unsigned kMicDots = 30462;           // "Mic %1!d!-Dot"
inline constexpr unsigned kDataFeature = 30463;
// "A" to "I": + letter 0 to 8.
inline constexpr unsigned kShortButtonLetter = 30470;

}  // namespace resource_strings
