// The table of the console's pictures: every picture file the image store loads, and the number
// background of the text indicators.
#include "console_pictures.h"

#include <string>
#include <utility>

namespace console_pictures {

using enum Shape;
using enum Look;
using enum Glyph;
using enum LampState;

namespace {

// The same drawing under another name in other colours: a disabled form, or a lamp that is off.
Picture Like(Picture picture, std::string name, Look look)
{
    // The parameter is a copy, so the caller's picture stays as it was. Only name and look are
    // replaced; shape, glyph, text, caption, count and the small lamps, with their own colours,
    // carry over unchanged.
    picture.name = std::move(name);
    picture.look = look;
    return picture;
}

}  // namespace

// Builds the table afresh on each call, in the order of the statements below. A name becomes the
// file name as it stands, so respelling one renames its file. Names must differ by more than case:
// the drawing tool lowers each one and stops with exit code 1 at the first repeat, after the
// earlier files are already written. Nothing in this function checks for that.
std::vector<Picture> ConsolePictures()
{
    std::vector<Picture> all;
    auto add = [&all](Picture picture) { all.push_back(std::move(picture)); };
    // A picture and the same drawing in other colours under other names.
    auto addWith = [&all](const Picture& picture, std::initializer_list<std::pair<std::string, Look>> others) {
        // The base picture goes in first, then its variants in list order. The reference must not
        // point into `all`: a push_back that grows the vector would leave it dangling before the
        // variants are made. The calls below pass temporaries, which live until the call ends.
        all.push_back(picture);
        // Every variant is made from the base picture, not from the variant before it. The
        // elements of an initializer_list are const, so each name is copied into Like rather than
        // moved.
        for (const auto& [name, look] : others)
            all.push_back(Like(picture, name, look));
    };

    // The channel control: transmit, mute and channel buttons.
    addWith(Picture{.name = "tx_but", .look = Transmit, .glyph = Microphone}, {{"tx_but_dis", Disabled}});
    // Designated initialisers must keep the order in which Picture declares its fields: name,
    // shape, look, glyph, text, caption, count, lamps. Fields may be skipped but not swapped. The
    // short names Busy and SpeakerMuted come from the using enum lines, so a new enumerator must
    // not repeat a name from another of the four enums.
    add(Picture{.name = "mutebut", .look = Busy, .glyph = SpeakerMuted});
    addWith(Picture{.name = "mute_un", .look = Receive, .glyph = Speaker}, {{"mute_un_dis", Disabled}});
    // With shape and look left out, the defaults apply: a Button in Neutral colours.
    addWith(Picture{.name = "channel_up", .glyph = ArrowUp, .text = "CH"}, {{"channel_up_dis", Disabled}});
    addWith(Picture{.name = "channel_down", .glyph = ArrowDown, .text = "CH"}, {{"channel_down_dis", Disabled}});

    // The scroll buttons: up and down, and both disabled.
    struct Scroll {
        // All four names are held in full because they follow no single pattern: case changes
        // within a row, as in VOLUME_SCROLL_UP beside Volume_Scroll_Down, and the talkgroup row
        // has the direction in the middle.
        const char* up;
        const char* down;
        const char* upDisabled;
        const char* downDisabled;
        // One label serves all four pictures of a row.
        const char* label;
    };
    // Six rows give 24 pictures. Each row must say Scroll{...}, because the loop deduces its list
    // type from the elements and bare braces would not compile. The strings are positional and of
    // one type, so two swapped names compile without a warning and put the wrong arrow in a file.
    for (const Scroll& scroll : {
             Scroll{"VOLUME_SCROLL_UP", "Volume_Scroll_Down", "Volume_Scroll_Up_Dis", "Volume_Scroll_Down_Dis", "VOL"},
             Scroll{"Private_Line_Scroll_Up", "Private_Line_Scroll_Down", "Private_Line_Scroll_Up_Dis",
                    "Private_Line_Scroll_Down_Dis", "PL"},
             Scroll{"Frequency_Scroll_Up", "Frequency_Scroll_Down", "FREQUENCY_SCROLL_UP_DIS",
                    "Frequency_Scroll_Down_Dis", "FREQ"},
             Scroll{"CKR_SCROLL_UP", "CKR_SCROLL_DOWN", "CKR_SCROLL_UP_DIS", "CKR_SCROLL_DOWN_DIS", "CKR"},
             Scroll{"ENCRYP_MODE_SCROLL_UP", "ENCRYP_MODE_SCROLL_DOWN", "ENCRYP_MODE_SCROLL_UP_DIS",
                    "ENCRYP_MODE_SCROLL_DOWN_DIS", "ENC"},
             Scroll{"scroll_up_talkgroup", "scroll_down_talkgroup", "scroll_up_talkgroup_dis",
                    "scroll_down_talkgroup_dis", "TG"},
         }) {
        // Written order is up, up disabled, down, down disabled, which differs from the field
        // order of Scroll: up, down, then the two disabled names.
        addWith(Picture{.name = scroll.up, .shape = Wide, .glyph = ArrowUp, .text = scroll.label},
                {{scroll.upDisabled, Disabled}});
        addWith(Picture{.name = scroll.down, .shape = Wide, .glyph = ArrowDown, .text = scroll.label},
                {{scroll.downDisabled, Disabled}});
    }

    // Transmit and receive.
    add(Picture{.name = "tx", .shape = Lamp, .look = Transmit, .text = "TX"});
    // The same round TX lamp as the row above; only the look tells transmitting, busy and error
    // apart.
    add(Picture{.name = "tx_busy", .shape = Lamp, .look = Busy, .text = "TX"});
    add(Picture{.name = "txerr", .shape = Lamp, .look = Error, .text = "TX"});
    add(Picture{.name = "rx", .shape = Lamp, .look = Receive, .text = "RX"});
    // No shape is given, so this is a square button and not a lamp like the TX pictures above. The
    // caption stands in small letters over the label.
    add(Picture{.name = "txcommon", .look = Transmit, .text = "TX", .caption = "COM"});
    addWith(Picture{.name = "txdirect", .text = "TX", .caption = "DIR"}, {{"txdirtx", Transmit}, {"txdirerr", Error}});
    addWith(Picture{.name = "baseicom", .text = "ICOM", .caption = "BASE"}, {{"baseictx", Transmit}});
    add(Picture{.name = "icom", .text = "ICOM"});
    add(Picture{.name = "pa", .text = "PA"});

    // Calls.
    add(Picture{.name = "callbusy", .shape = Lamp, .look = Busy, .text = "CALL"});
    add(Picture{.name = "call_ind", .shape = Lamp, .look = Receive, .text = "CALL"});
    // std::pair turns each string literal into a const char*, so the four elements have one type
    // although the words differ in length.
    for (const auto& [mode, glyph] : {std::pair{"ANALOG", Wave}, std::pair{"CLEAR", LockOpen},
                                      std::pair{"CODED", LockClosed}, std::pair{"NOCRYPT", LockCrossed}}) {
        // The std::string is needed because two C strings cannot be joined with +. For "CODED" the
        // two calls give CALLBUSY_CODED in amber and CALL_IND_CODED in green, both with the closed
        // lock.
        add(Picture{.name = std::string("CALLBUSY_") + mode, .look = Busy, .glyph = glyph, .text = "CALL"});
        add(Picture{.name = std::string("CALL_IND_") + mode, .look = Receive, .glyph = glyph, .text = "CALL"});
    }
    addWith(Picture{.name = "group_call", .text = "GRP", .caption = "CALL"}, {{"active_group_call", Receive}});
    addWith(Picture{.name = "private_call", .text = "PRIV", .caption = "CALL"}, {{"active_private_call", Receive}});
    addWith(Picture{.name = "call_alert", .glyph = Bell, .text = "CALL"}, {{"active_call_alert", Receive}});
    add(Picture{.name = "group_call_modifier_emergency", .look = Transmit, .text = "EMER", .caption = "GRP"});
    add(Picture{.name = "group_call_modifier_normal", .text = "NORM", .caption = "GRP"});

    // Telephone lines.
    add(Picture{.name = "phone", .glyph = Phone});
    add(Picture{.name = "ringing", .look = Receive, .glyph = PhoneRinging});
    add(Picture{.name = "offhook", .look = Receive, .glyph = PhoneLifted});
    add(Picture{.name = "selfbusy", .look = Busy, .glyph = Phone});
    // A space does not stack the label; only a line break does, so this stays one line.
    add(Picture{.name = "telinuse", .look = Busy, .glyph = Phone, .text = "IN USE"});
    add(Picture{.name = "LineActiveOtherClse", .look = Busy, .glyph = Phone, .text = "OTHER"});
    add(Picture{.name = "PhoneIcom", .glyph = Phone, .text = "ICOM"});
    addWith(Picture{.name = "TovixPhone_Enable", .glyph = Phone, .text = "TVX"}, {{"TovixPhone_Disable", Disabled}});
    addWith(Picture{.name = "hold", .look = Busy, .text = "HOLD"}, {{"hold_d", Disabled}});
    add(Picture{.name = "holdcsl2", .look = Busy, .text = "CSL2", .caption = "HOLD"});
    addWith(Picture{.name = "release", .text = "REL"}, {{"relse_d", Disabled}});
    // For on and off pairs the lit form is the base and carries the drawing; the unlit one is the
    // variant. A change to the glyph here therefore reaches both files.
    addWith(Picture{.name = "hkflshon", .shape = Lamp, .look = Lit, .glyph = Bolt}, {{"hkflash", Unlit}});
    add(Picture{.name = "spddial", .text = "DIAL", .caption = "SPEED"});
    addWith(Picture{.name = "SpdButtonEn", .text = "SPD"}, {{"SpdButtonDis", Disabled}, {"SpdButtonErr", Error}});
    addWith(Picture{.name = "phonasson", .look = Lit, .glyph = Phone, .text = "ASGN"},
            {{"phonassoff", Unlit}, {"phonasserr", Error}});
    addWith(Picture{.name = "radasson", .look = Lit, .glyph = Tower, .text = "ASGN"},
            {{"radassoff", Unlit}, {"radasserr", Error}});

    // Alerts, alarms and tones.
    addWith(Picture{.name = "alert", .glyph = Bell}, {{"alerttx", Transmit}, {"alerterr", Error}});
    add(Picture{.name = "AlertVoice", .glyph = Bell, .text = "VOICE"});
    // The on form is red here, not the usual Lit blue, while the off form is still Unlit.
    addWith(Picture{.name = "AlarmActive", .shape = Lamp, .look = Transmit, .glyph = Bell}, {{"Alarm", Unlit}});
    add(Picture{.name = "AlarmMute", .look = Busy, .glyph = Bell, .text = "MUTE"});
    addWith(Picture{.name = "chime", .shape = Lamp, .look = Lit, .glyph = Note}, {{"chimeno", Unlit}});
    addWith(Picture{.name = "Mkrtone", .text = "TONE", .caption = "MKR"}, {{"Mkrtonebusy", Busy}});
    addWith(Picture{.name = "SafetyOn", .shape = Lamp, .look = Lit, .glyph = Shield}, {{"Safety", Unlit}});
    addWith(Picture{.name = "SupervisoryOn", .look = Lit, .text = "SUPV"},
            {{"Supervisory", Unlit}, {"SupervisoryDis", Disabled}});

    // Muting.
    add(Picture{.name = "ALL_MUTE_CHANNEL", .look = Busy, .glyph = SpeakerMuted, .text = "ALL"});
    // Has the same glyph and label as ALL_MUTE_CHANNEL; only the look separates them, amber there
    // and lit or unlit here.
    addWith(Picture{.name = "allmute", .look = Lit, .glyph = SpeakerMuted, .text = "ALL"}, {{"allmuten", Unlit}});
    add(Picture{.name = "MuteR2Enable", .glyph = SpeakerMuted, .text = "R2"});
    addWith(Picture{.name = "monitor", .shape = Lamp, .look = Lit, .text = "MON"}, {{"monitorn", Unlit}});

    // Patches: the plain forms idle, the "g" forms in use.
    addWith(Picture{.name = "patch", .glyph = PatchCord}, {{"patchg", Receive}, {"patchbsy", Busy}});
    addWith(Picture{.name = "patchW", .text = "W", .caption = "PATCH"}, {{"patchWg", Receive}});
    for (int n = 1; n <= 10; ++n) {
        // The number serves as part of the name and as the label: 3 gives patch3 in neutral
        // colours and patch3g in green, both reading 3 under PATCH. Ten rounds make 20 pictures.
        const std::string number = std::to_string(n);
        addWith(Picture{.name = "patch" + number, .text = number, .caption = "PATCH"}, {{"patch" + number + "g", Receive}});
    }

    // Encryption and the cross modes.
    add(Picture{.name = "encryptionon", .shape = Lamp, .look = Lit, .glyph = LockClosed});
    // On and off are two separate rows because the lock changes from closed to open as well as the
    // colour, and Like can change only name and look.
    add(Picture{.name = "encryptionoff", .shape = Lamp, .look = Unlit, .glyph = LockOpen});
    add(Picture{.name = "EncrypModeAnalog", .glyph = Wave, .text = "ANA"});
    add(Picture{.name = "EncrypModeClear", .glyph = LockOpen, .text = "CLR"});
    add(Picture{.name = "EncrypModeCoded", .glyph = LockClosed, .text = "CODED"});
    // The line break stacks ANA over DIG with a rule between them.
    add(Picture{.name = "CROSS_MODE_ANALOG_DIGITAL", .text = "ANA\nDIG"});
    add(Picture{.name = "CROSS_MODE_CLEAR_CODED", .text = "CLR\nCOD"});
    add(Picture{.name = "CROSS_MODE_IN_OUT_CKR_TG", .text = "CKR\nTG"});
    for (int n = 1; n <= 16; ++n)
        add(Picture{.name = "Key" + std::to_string(n), .text = std::to_string(n), .caption = "KEY"});
    // Counts from 0, unlike the Key pictures above, so the files are KeyIndex0 and KeyIndex1.
    for (int n = 0; n <= 1; ++n)
        add(Picture{.name = "KeyIndex" + std::to_string(n), .text = std::to_string(n), .caption = "INDEX"});
    addWith(Picture{.name = "AutoKey_Enable", .text = "KEY", .caption = "AUTO"}, {{"AutoKey_Disable", Disabled}});

    // The radio's own states.
    struct TransmitAndBusy {
        // The name spells out the two states that follow it, but nothing ties them together: a
        // changed state needs the matching name, and the other way round.
        const char* name;
        LampState transmit;
        LampState busy;
    };
    // Six of the nine combinations of two states have a row; off with off, off with on, and on
    // with off do not.
    for (const TransmitAndBusy& lamps : {
             TransmitAndBusy{"Dig_TX_Off_Busy_Blink", Off, Blink}, TransmitAndBusy{"Dig_TX_On_Busy_On", On, On},
             TransmitAndBusy{"Dig_TX_On_Busy_Blink", On, Blink}, TransmitAndBusy{"Dig_TX_Blink_Busy_Off", Blink, Off},
             TransmitAndBusy{"Dig_TX_Blink_Busy_On", Blink, On},
             TransmitAndBusy{"Dig_TX_Blink_Busy_Blink", Blink, Blink}}) {
        // The face stays Neutral, since each small lamp brings its own colour: red for TX first,
        // amber for BSY second. Dig_TX_Blink_Busy_Off thus shows TX blinking and BSY off.
        add(Picture{.name = lamps.name,
             .glyph = TwoLamps,
             .lamps = {{Transmit, lamps.transmit, "TX"}, {Busy, lamps.busy, "BSY"}}});
    }
    add(Picture{.name = "Dig_Scan", .look = Lit, .text = "SCAN"});
    add(Picture{.name = "Dig_Scan_Pri1", .look = Lit, .text = "P1", .caption = "SCAN"});
    add(Picture{.name = "Dig_Scan_Pri2", .look = Lit, .text = "P2", .caption = "SCAN"});
    add(Picture{.name = "Dig_Talkaround", .look = Lit, .text = "TALK\nARND"});
    add(Picture{.name = "Dig_Power_Lo", .look = Lit, .text = "LO", .caption = "PWR"});
    add(Picture{.name = "Dig_Power_Hi", .look = Lit, .text = "HI", .caption = "PWR"});
    // The slash is part of a single-line label, unlike the stacked labels made with a line break.
    add(Picture{.name = "dig_power_lohi", .look = Lit, .text = "LO/HI", .caption = "PWR"});
    add(Picture{.name = "Dig_Companding", .look = Lit, .text = "COMP"});
    add(Picture{.name = "Dig_Option", .look = Lit, .text = "OPT"});
    addWith(Picture{.name = "ScanControl_Enable", .text = "SCAN"}, {{"ScanControl_Disable", Disabled}});
    add(Picture{.name = "area_selector_local", .text = "LOC", .caption = "AREA"});
    add(Picture{.name = "area_selector_wide", .text = "WIDE", .caption = "AREA"});
    for (int n = 1; n <= 2; ++n)
        add(Picture{.name = "wildcard" + std::to_string(n), .text = std::to_string(n), .caption = "WILD"});
    for (int n = 1; n <= 8; ++n)
        add(Picture{.name = "codesql" + std::to_string(n), .text = std::to_string(n), .caption = "CODE"});
    for (int n = 1; n <= 5; ++n)
        add(Picture{.name = "sitesel" + std::to_string(n), .text = std::to_string(n), .caption = "SITE"});
    addWith(Picture{.name = "takeover", .look = Lit, .text = "OVER", .caption = "TAKE"}, {{"takeoveroff", Unlit}});
    addWith(Picture{.name = "repeat", .text = "RPT"}, {{"repeat_disable", Disabled}});
    // Neither glyph nor label is set, so only the dull grey lamp is shown.
    add(Picture{.name = "idle", .shape = Lamp, .look = Unlit});
    // The picture named "disabled" does not have the Disabled look: it is a Neutral lamp with the
    // prohibited sign. The low-contrast form is its variant, disablebtndisabled.
    addWith(Picture{.name = "disabled", .shape = Lamp, .glyph = Prohibited}, {{"disablebtndisabled", Disabled}});
    // Needs no glyph, because the Error look brings its own red outline and cross.
    add(Picture{.name = "failed", .shape = Lamp, .look = Error});
    add(Picture{.name = "fail", .shape = Lamp, .look = Error, .text = "FAIL"});
    add(Picture{.name = "iofailed", .shape = Lamp, .look = Error, .text = "I/O"});
    add(Picture{.name = "genIOFail", .look = Error, .text = "I/O", .caption = "GEN"});

    // Inputs, outputs and lamps that are on or off.
    for (int n = 1; n <= 2; ++n) {
        // Each number gives four pictures. For 1 they are in1on and in1off, round lamps reading
        // IN1, then auxio1on and auxio1off, square ones reading 1 under AUX.
        const std::string number = std::to_string(n);
        addWith(Picture{.name = "in" + number + "on", .shape = Lamp, .look = Lit, .text = "IN" + number},
                {{"in" + number + "off", Unlit}});
        addWith(Picture{.name = "auxio" + number + "on", .look = Lit, .text = number, .caption = "AUX"},
                {{"auxio" + number + "off", Unlit}});
    }
    addWith(Picture{.name = "genouton", .shape = Lamp, .look = Lit, .text = "OUT"}, {{"genotoff", Unlit}});
    addWith(Picture{.name = "genouton_int", .look = Lit, .text = "OUT", .caption = "INT"}, {{"genotoff_int", Unlit}});
    struct TwoStates {
        // In these names the first on or off belongs to the lamp marked M and the second to the
        // one marked S, matching the fields first and second.
        const char* name;
        const char* caption;
        LampState first;
        LampState second;
    };
    for (const TwoStates& pair : {TwoStates{"msoffoff", "", Off, Off}, TwoStates{"msoffon", "", Off, On},
                                  TwoStates{"msonoff", "", On, Off}, TwoStates{"msonon", "", On, On},
                                  TwoStates{"HPmsonoff", "HP", On, Off}, TwoStates{"HPmsonon", "HP", On, On}}) {
        // Both lamps use Lit as their colour when on, so only position and letter tell them apart.
        // msoffon shows M off and S on.
        add(Picture{.name = pair.name,
             .glyph = TwoLamps,
             .caption = pair.caption,
             .lamps = {{Lit, pair.first, "M"}, {Lit, pair.second, "S"}}});
    }
    addWith(Picture{.name = "HeasSetSplit_Active", .look = Lit, .glyph = Headset, .text = "SPLIT"},
            {{"HeasSetSplit_Inactive", Unlit}, {"HeasSetSplit_Disable", Disabled}});

    // Voting.
    add(Picture{.name = "voted", .look = Receive, .glyph = Check, .text = "VOTE"});
    // The enabled form is Neutral, not Lit; here enabled means usable, and green is kept for the
    // voted picture above.
    addWith(Picture{.name = "vote_en", .text = "VOTE"}, {{"vote_dis", Disabled}});
    addWith(Picture{.name = "vote_en_int", .text = "VOTE", .caption = "INT"}, {{"vote_dis_int", Disabled}});
    addWith(Picture{.name = "frcevote", .text = "VOTE", .caption = "FORCE"}, {{"frcvot_v", Receive}});
    addWith(Picture{.name = "frcevote_int", .text = "VOTE", .caption = "FRC INT"}, {{"frcvot_v_int", Receive}});
    add(Picture{.name = "voterx", .look = Receive, .text = "RX", .caption = "VOTE"});
    add(Picture{.name = "forcevoterx", .look = Receive, .text = "RX", .caption = "FORCE"});
    // The disabled form keeps the TX label and the FORCE caption and loses only the red.
    addWith(Picture{.name = "forcevotetx", .look = Transmit, .text = "TX", .caption = "FORCE"},
            {{"forcevotetxdisabled", Disabled}});

    // Paging.
    addWith(Picture{.name = "page", .text = "PAGE"}, {{"pagetx", Transmit}});
    add(Picture{.name = "pagetalk", .look = Transmit, .glyph = Microphone, .text = "PAGE"});
    addWith(Picture{.name = "pagelist", .text = "LIST", .caption = "PAGE"}, {{"Palitx", Transmit}});
    add(Picture{.name = "palitalk", .look = Transmit, .glyph = Microphone, .text = "LIST"});
    // Four pictures share one horn drawing: idle, disabled, transmitting and error.
    addWith(Picture{.name = "pagebtn_idle", .glyph = Horn},
            {{"pagebtn_idle_dis", Disabled}, {"pagebtn_tx", Transmit}, {"pagebtn_error", Error}});
    addWith(Picture{.name = "pagebtn_idlesafety_en", .glyph = Horn, .text = "SAFE"}, {{"pagebtn_idlesafety_dis", Disabled}});
    add(Picture{.name = "pagebtn_talk", .look = Transmit, .glyph = Horn, .text = "TALK"});

    // The keypad: the digits with the letters they also type, and without them.
    const char* const letters[] = {"", "", "ABC", "DEF", "GHI", "JKL", "MNO", "PQRS", "TUV", "WXYZ"};
    // The digit is also the index into letters, so the array needs an entry for each of the ten
    // digits, including 0 and 1, to keep the others in place.
    for (int digit = 0; digit <= 9; ++digit) {
        const std::string name = std::to_string(digit);
        // The digit is both file name and label: 7 gives a file named 7 that reads 7 with PQRS
        // below it.
        add(Picture{.name = name, .shape = Key, .look = Keypad, .text = name, .caption = letters[digit]});
        // Only 2 to 9 get a plain form, such as 7_no_char. The digits 0 and 1 have special forms
        // after the loop instead.
        if (digit >= 2)
            add(Picture{.name = name + "_no_char", .shape = Key, .look = Keypad, .text = name});
    }
    add(Picture{.name = "1_w_punctuation", .shape = Key, .look = Keypad, .text = "1", .caption = ".,?!"});
    // This key shows both a digit and a glyph, where the other keypad rows set one or the other.
    add(Picture{.name = "0_w_uparrow", .shape = Key, .look = Keypad, .glyph = ArrowUp, .text = "0"});
    add(Picture{.name = "star", .shape = Key, .look = Keypad, .glyph = Asterisk});
    add(Picture{.name = "star_w_space", .shape = Key, .look = Keypad, .glyph = Asterisk, .caption = "SPACE"});
    add(Picture{.name = "pound", .shape = Key, .look = Keypad, .glyph = Pound});
    add(Picture{.name = "pound_w_switch_A_9", .shape = Key, .look = Keypad, .glyph = Pound, .caption = "A\u21949"});
    add(Picture{.name = "arrow_up", .shape = Key, .look = Keypad, .glyph = ArrowUp});
    add(Picture{.name = "arrow_down", .shape = Key, .look = Keypad, .glyph = ArrowDown});
    add(Picture{.name = "arrow_left", .shape = Key, .look = Keypad, .glyph = ArrowLeft});
    add(Picture{.name = "arrow_right", .shape = Key, .look = Keypad, .glyph = ArrowRight});
    add(Picture{.name = "home", .shape = Key, .look = Keypad, .glyph = House});
    add(Picture{.name = "cancel", .shape = Key, .look = Keypad, .glyph = Cross});
    add(Picture{.name = "ok_select_square", .shape = Key, .look = Keypad, .glyph = Check});
    add(Picture{.name = "data_feature", .shape = Key, .look = Keypad, .text = "DATA"});
    // no_dot still sets the Dots glyph: a count of 0 stands for an empty ring, not for a blank
    // key.
    for (const auto& [name, dots] : {std::pair{"no_dot", 0}, std::pair{"one_dot", 1}, std::pair{"two_dots", 2}})
        add(Picture{.name = name, .shape = Key, .look = Keypad, .glyph = Dots, .count = dots});

    // Gauges: signal strength in bars, the volume in 16 steps.
    for (int bars = 0; bars <= 4; ++bars)
        add(Picture{.name = "rssi_" + std::to_string(bars) + "bars", .glyph = SignalBars, .count = bars});
    // Both ends are included, giving 16 files from volume_ind0 to volume_ind15. Step 15 is the
    // full wedge, so a higher count would go past the scale that VolumeLevel is defined on.
    for (int step = 0; step <= 15; ++step)
        add(Picture{.name = "volume_ind" + std::to_string(step), .glyph = VolumeLevel, .count = step});

    // The background the text indicators write the numbers 1 to 255 on.
    add(Picture{.name = "freq", .shape = Panel});
    return all;
}

}  // namespace console_pictures
