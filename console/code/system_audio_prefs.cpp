/*
 * Moves volume, sensitivity and microphone AGC values between the console's CMiscVariables
 * statics, the settings structs and the link messages. The statics are the shared state: the
 * Current functions copy them out, and the apply and restore functions write them back and send
 * the matching payloads. The caller holds a snapshot, which decides whether an apply marks the
 * document modified and which a restore puts back. The snapshot has to be taken before an apply,
 * because afterwards Current() returns the new values.
 */
#include "console/code/system_audio_prefs.h"

#include "console/document/console_doc.h"
#include "console/link/msg.h"
#include "console/services/misc_variables.h"

#include <algorithm>

namespace {

// Stored tones are plain ints and may hold any number, so they are checked here before being
// matched to a radio button. The range test relies on the ToneVolume values being consecutive.
bool IsTone(int value)
{
    return value >= kToneNone && value <= kToneLoud;
}

bool IsChannelVolume(int value)
{
    return value >= kFirstChannelVolume && value <= kLastChannelVolume;
}

// Keeps the low eight bits, so 255 (No Effect) goes out unchanged while 256 would go out as 0. The
// explicit cast is also needed because the braced payload lists do not accept an int that might be
// narrowed.
std::uint8_t Byte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Any tone other than NONE and SOFT is read from the loud button, so callers pass only the three
// ToneVolume values.
bool IsChecked(const ToneRadios& radios, int tone)
{
    return tone == kToneNone ? radios.none : tone == kToneSoft ? radios.soft : radios.loud;
}

// NONE when checked, else `first` or `second` (SOFT and LOUD in the set's order) when checked,
// else `unchecked`.
int FirstCheckedTone(const ToneRadios& radios, int first, int second, int unchecked)
{
    // The list order is the precedence when several buttons are checked. The cast makes all three
    // elements int, since a braced list in a range-for needs a single element type.
    for (const int tone : {static_cast<int>(kToneNone), first, second}) {
        if (IsChecked(radios, tone))
            return tone;
    }
    return unchecked;
}

void MarkConfigurationModified()
{
    // Without an open document the mark is skipped; the values have been stored and sent by then
    // all the same.
    if (pDocument_G != nullptr)
        pDocument_G->SetConfigurationModified(true);
}

void SendVolumes(const VolumeSettings& values)
{
    // The call director volumes and the paging tone are in both messages, so both are sent from
    // the same values to keep the two receivers in agreement.
    Msg(kConsoleVolumesMsg, ConsoleVolumesPayload(values)).Send();
    Msg(kCallDirectorAudioMsg, CallDirectorAudioPayload(values)).Send();
}

void StoreLevels(const MicSensitivities& levels)
{
    CMiscVariables::m_byGooseneckMicSensitivity = levels.gooseneck;
    CMiscVariables::m_byDesktopMicSensitivity = levels.desktop;
    CMiscVariables::m_byHeadsetMicSensitivity = levels.headset;
    CMiscVariables::m_byIrrPlaybackSensitivity = levels.irrPlayback;
}

}  // namespace

VolumeSettings VolumeSettings::Current()
{
    VolumeSettings values;
    values.callDirRx = CMiscVariables::m_iCallDirRxVolume;
    values.callDirTx = CMiscVariables::m_iCallDirTxVolume;
    values.grantTone = CMiscVariables::m_iGrantToneVolume;
    values.pagingTone = CMiscVariables::m_iPagingToneVolume;
    values.parallelOpPagingFb = CMiscVariables::m_iParallelOpPagingToneFb;
    values.overrideTone = CMiscVariables::m_iOverrideToneVolume;
    values.emergChan = CMiscVariables::m_iEmergChanVolume;
    values.selectChan = CMiscVariables::m_iSelectChanVolume;
    return values;
}

void VolumeSettings::Store() const
{
    CMiscVariables::m_iCallDirRxVolume = callDirRx;
    CMiscVariables::m_iCallDirTxVolume = callDirTx;
    CMiscVariables::m_iGrantToneVolume = grantTone;
    CMiscVariables::m_iPagingToneVolume = pagingTone;
    CMiscVariables::m_iParallelOpPagingToneFb = parallelOpPagingFb;
    CMiscVariables::m_iOverrideToneVolume = overrideTone;
    CMiscVariables::m_iEmergChanVolume = emergChan;
    CMiscVariables::m_iSelectChanVolume = selectChan;
}

VolumeSettings ShownVolumes(const VolumeSettings& snapshot)
{
    VolumeSettings shown = snapshot;
    if (!IsTone(shown.grantTone))
        shown.grantTone = kToneNone;
    if (!IsTone(shown.pagingTone))
        shown.pagingTone = kToneNone;
    // Tests the paging tone after its repair above, so a stored tone of 9 with feedback 1 becomes
    // 0 and 0, just as a stored NONE does.
    if (shown.pagingTone == kToneNone)
        shown.parallelOpPagingFb = 0;
    if (!IsTone(shown.overrideTone))
        shown.overrideTone = kToneSoft;
    if (!IsChannelVolume(shown.emergChan))
        shown.emergChan = kNoChannelVolumeEffect;
    if (!IsChannelVolume(shown.selectChan))
        shown.selectChan = kNoChannelVolumeEffect;
    return shown;
}

// Unlike ShownVolumes, this leaves a feedback value alone when the paging tone is a valid NONE,
// and does not touch channel volumes out of range. It sends no message and does not mark the
// configuration modified.
void StoreFixedTones(const VolumeSettings& snapshot)
{
    if (!IsTone(snapshot.grantTone))
        CMiscVariables::m_iGrantToneVolume = kToneNone;
    if (!IsTone(snapshot.pagingTone)) {
        CMiscVariables::m_iPagingToneVolume = kToneNone;
        CMiscVariables::m_iParallelOpPagingToneFb = 0;
    }
    if (!IsTone(snapshot.overrideTone))
        CMiscVariables::m_iOverrideToneVolume = kToneSoft;
}

int ChannelVolumeRow(int volume)
{
    // Volume 8 is row 1 and volume 15 is row 8, which leaves row 0 for "No Effect".
    return IsChannelVolume(volume) ? volume - kFirstChannelVolume + 1 : 0;
}

int ChannelVolumeOfRow(int row)
{
    // The inverse of ChannelVolumeRow: row 3 gives 3 - 1 + 8 = 10. Row 0 gives 7 and row 9 gives
    // 16, both outside the volumes and so turned into 255.
    const int volume = row - 1 + kFirstChannelVolume;
    return row >= 1 && IsChannelVolume(volume) ? volume : kNoChannelVolumeEffect;
}

int GrantToneOf(const ToneRadios& radios)
{
    return FirstCheckedTone(radios, kToneLoud, kToneSoft, kToneNone);
}

int PagingToneOf(const ToneRadios& radios)
{
    return FirstCheckedTone(radios, kToneSoft, kToneLoud, kToneNone);
}

int OverrideToneOf(const ToneRadios& radios)
{
    // The fallback is SOFT rather than NONE, matching what ShownVolumes substitutes for an
    // override tone out of range.
    return FirstCheckedTone(radios, kToneSoft, kToneLoud, kToneSoft);
}

int AudioLevelOf(int position)
{
    return std::clamp(position, 0, kMaxAudioLevel);
}

std::vector<std::uint8_t> ConsoleVolumesPayload(const VolumeSettings& values)
{
    return {Byte(values.grantTone), Byte(values.pagingTone),   Byte(values.emergChan),    Byte(values.selectChan),
            Byte(values.callDirRx), Byte(values.callDirTx),    Byte(values.overrideTone), Byte(values.parallelOpPagingFb)};
}

std::vector<std::uint8_t> CallDirectorAudioPayload(const VolumeSettings& values)
{
    return {Byte(values.callDirRx), Byte(values.callDirTx), Byte(values.pagingTone)};
}

// Storing and sending happen even when nothing changed; only the modified mark depends on the
// comparison. The values are taken as given, with no range check here.
void ApplyVolumes(const VolumeSettings& values, const VolumeSettings& snapshot)
{
    values.Store();
    SendVolumes(values);
    if (values != snapshot)
        MarkConfigurationModified();
}

void RestoreVolumes(const VolumeSettings& snapshot)
{
    snapshot.Store();
    SendVolumes(snapshot);
}

bool IsMicAgcMode(int mode)
{
    return mode >= kAgcOn && mode <= kAgcOff;
}

SensitivitySettings SensitivitySettings::Current()
{
    SensitivitySettings values;
    values.levels.gooseneck = CMiscVariables::m_byGooseneckMicSensitivity;
    values.levels.desktop = CMiscVariables::m_byDesktopMicSensitivity;
    values.levels.headset = CMiscVariables::m_byHeadsetMicSensitivity;
    values.levels.irrPlayback = CMiscVariables::m_byIrrPlaybackSensitivity;
    values.micAgc = CMiscVariables::m_iMicAgc;
    return values;
}

std::vector<std::uint8_t> MicSensitivitiesPayload(const MicSensitivities& levels)
{
    return {levels.gooseneck, levels.desktop, levels.headset, levels.irrPlayback};
}

std::vector<std::uint8_t> MicAgcPayload(int mode)
{
    return {Byte(mode), 2};
}

// The list mode may be no mode at all, such as -1; then the stored mode stays and is what message
// 200 carries.
void ApplySensitivities(const MicSensitivities& levels, int listMode, const SensitivitySettings& snapshot)
{
    StoreLevels(levels);
    Msg(kMicSensitivitiesMsg, MicSensitivitiesPayload(levels)).Send();
    if (IsMicAgcMode(listMode))
        CMiscVariables::m_iMicAgc = listMode;
    Msg(kMicAgcMsg, MicAgcPayload(CMiscVariables::m_iMicAgc)).Send();
    // Compares what is now stored, not the arguments, so a list mode that was rejected does not
    // count as a change.
    if (SensitivitySettings::Current() != snapshot)
        MarkConfigurationModified();
}

void RestoreSensitivities(const SensitivitySettings& snapshot)
{
    // Read once before any write, so both comparisons below see the state before the restore.
    // Unlike RestoreVolumes, a group that already matches the snapshot is neither written nor
    // sent.
    const SensitivitySettings current = SensitivitySettings::Current();
    if (current.levels != snapshot.levels) {
        StoreLevels(snapshot.levels);
        Msg(kMicSensitivitiesMsg, MicSensitivitiesPayload(snapshot.levels)).Send();
    }
    if (current.micAgc != snapshot.micAgc) {
        CMiscVariables::m_iMicAgc = snapshot.micAgc;
        Msg(kMicAgcMsg, MicAgcPayload(snapshot.micAgc)).Send();
    }
}
