// The decisions of the system settings' Volume and Sensitivity pages, apart from their windows:
// the values each page edits, what it shows for stored values out of range, what its radio
// buttons and sliders read as, and the messages that send the values to the central processor
// and to the audio box.
#pragma once

#include <cstdint>
#include <vector>

// Sliders run from 0 to 7.
inline constexpr int kMaxAudioLevel = 7;
// A channel volume list holds "No Effect" (this value) and the volumes 8 to 15.
inline constexpr int kNoChannelVolumeEffect = 255;
inline constexpr int kFirstChannelVolume = 8;
inline constexpr int kLastChannelVolume = 15;

// The link messages of the two pages.
inline constexpr std::uint8_t kConsoleVolumesMsg = 17;      // to the central processor
inline constexpr std::uint8_t kMicSensitivitiesMsg = 198;   // to the audio box
inline constexpr std::uint8_t kCallDirectorAudioMsg = 199;  // to the audio box
inline constexpr std::uint8_t kMicAgcMsg = 200;             // to the audio box

// The tone volumes of the radio buttons.
enum ToneVolume : int { kToneNone = 0, kToneSoft = 1, kToneLoud = 2 };

// The values the Volume page edits.
struct VolumeSettings {
    int callDirRx = 0;
    int callDirTx = 0;
    int grantTone = kToneNone;
    int pagingTone = kToneNone;
    int parallelOpPagingFb = 0;
    int overrideTone = kToneSoft;
    int emergChan = kNoChannelVolumeEffect;
    int selectChan = kNoChannelVolumeEffect;

    bool operator==(const VolumeSettings&) const = default;

    // The values as the console's variables hold them now.
    static VolumeSettings Current();
    // Writes every value into the console's variables.
    void Store() const;
};

// What the Volume page shows for its snapshot: a tone outside 0 to 2 shows as grant NONE,
// paging NONE or override SOFT; the parallel operator box is clear while paging is NONE; a
// channel volume outside 8 to 15 shows as "No Effect".
VolumeSettings ShownVolumes(const VolumeSettings& snapshot);
// The tones of the snapshot that were out of range are stored as the page shows them: grant 0,
// paging 0 with the parallel operator feedback 0, override 1. Nothing else is written.
void StoreFixedTones(const VolumeSettings& snapshot);

// The list row of a channel volume (0 for "No Effect", which any value outside 8 to 15 shows)
// and the volume of a row (255 for "No Effect" or a row that is not there).
int ChannelVolumeRow(int volume);
int ChannelVolumeOfRow(int row);

// Which buttons of a set of three tone radios are checked.
struct ToneRadios {
    bool none = false;
    bool soft = false;
    bool loud = false;
};

// The tone each set reads as. Grant tone: NONE, else LOUD, else SOFT, none checked NONE. Paging
// tone: NONE, else SOFT, else LOUD, none checked NONE. Override tone: NONE, else SOFT, else LOUD,
// none checked SOFT.
int GrantToneOf(const ToneRadios& radios);
int PagingToneOf(const ToneRadios& radios);
int OverrideToneOf(const ToneRadios& radios);

// A slider's position as a level: kept within 0 to 7.
int AudioLevelOf(int position);

// Message 17: grant tone, paging tone feedback, emergency and select channel volumes, call
// director receive and transmit, override tone, parallel operator paging tone feedback.
std::vector<std::uint8_t> ConsoleVolumesPayload(const VolumeSettings& values);
// Message 199: call director receive and transmit, paging tone feedback.
std::vector<std::uint8_t> CallDirectorAudioPayload(const VolumeSettings& values);

// The Volume page's apply: the values are stored and sent (17, then 199); a value that differs
// from the snapshot marks the configuration modified.
void ApplyVolumes(const VolumeSettings& values, const VolumeSettings& snapshot);
// The Volume page's cancel: the snapshot is stored and sent again, changed or not.
void RestoreVolumes(const VolumeSettings& snapshot);

// The four microphone and playback sensitivities.
struct MicSensitivities {
    std::uint8_t gooseneck = 4;
    std::uint8_t desktop = 4;
    std::uint8_t headset = 4;
    std::uint8_t irrPlayback = 4;

    bool operator==(const MicSensitivities&) const = default;
};

// The microphone AGC modes, in the order of the page's list.
enum MicAgcMode : int { kAgcOn = 0, kAgcInHeadset = 1, kAgcOff = 2 };
bool IsMicAgcMode(int mode);

// The values the Sensitivity page edits.
struct SensitivitySettings {
    MicSensitivities levels;
    int micAgc = kAgcOn;

    bool operator==(const SensitivitySettings&) const = default;

    static SensitivitySettings Current();
};

// Message 198: gooseneck, desktop, headset and IRR playback sensitivities.
std::vector<std::uint8_t> MicSensitivitiesPayload(const MicSensitivities& levels);
// Message 200: the mode's low byte and the constant 2.
std::vector<std::uint8_t> MicAgcPayload(int mode);

// The Sensitivity page's apply: the levels are stored and sent (198); the list's mode, when it
// is one, is stored; the stored mode is sent (200); a value that differs from the snapshot marks
// the configuration modified.
void ApplySensitivities(const MicSensitivities& levels, int listMode, const SensitivitySettings& snapshot);
// The Sensitivity page's cancel: the levels, when any differs from the snapshot, are put back
// and sent; the mode, when it differs, likewise.
void RestoreSensitivities(const SensitivitySettings& snapshot);
