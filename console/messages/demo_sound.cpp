/*
 * Builds each tone as a wave file in memory, reads it back into a format and samples, and plays it
 * through one audio output shared by the process. WaveSoundPlayer::Load drives the path:
 * ProgramSound synthesises the bytes, ParseWave splits them, IsPlayablePcm filters the format, and
 * the device from SharedAudioDevice::Get turns the samples into a voice. The device is opened on
 * first use under a mutex, and later loads reuse the outcome, failure included. Play, Stop and
 * SetVolume then act on the voice, and stay silent without one.
 */
#include "console/messages/demo_sound.h"

#include "console/messages/alsa_audio.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <numbers>
#include <string_view>
#include <thread>
#include <utility>

namespace QVSDemoZURSimulator {

namespace {

std::uint16_t ReadU16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

std::uint32_t ReadU32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint32_t>(ReadU16(bytes, at)) | static_cast<std::uint32_t>(ReadU16(bytes, at + 2)) << 16;
}

// Does not check the end: the caller must know that id.size() bytes remain from at.
bool IdIs(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view id)
{
    return std::equal(id.begin(), id.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char want, std::uint8_t have) { return static_cast<std::uint8_t>(want) == have; });
}

WaveFormat ReadFormat(std::span<const std::uint8_t> chunk)
{
    WaveFormat format;
    format.formatTag = ReadU16(chunk, 0);
    format.channels = ReadU16(chunk, 2);
    format.samplesPerSecond = ReadU32(chunk, 4);
    format.bytesPerSecond = ReadU32(chunk, 8);
    format.blockAlign = ReadU16(chunk, 12);
    // A shorter chunk leaves the bits at 0, which IsPlayablePcm later rejects.
    if (chunk.size() >= 16)
        format.bitsPerSample = ReadU16(chunk, 14);
    return format;
}

// The program's tones: 16-bit mono at 22050 Hz, each of its own pitch, faded in and out so that a
// looped tone beeps without clicks.
struct Tone {
    int number;
    double frequency;
    int milliseconds;
};

constexpr std::array kTones{
    Tone{kSoundGrantTone, 1200.0, 150},     Tone{kSoundReceivedAudio, 440.0, 400},
    Tone{kSoundRinging, 480.0, 400},        Tone{kSoundAnswered, 620.0, 300},
    Tone{kSoundAlarm, 880.0, 250},          Tone{kSoundEmergency, 1400.0, 250},
    Tone{kSoundSingleTone, 1000.0, 200},    Tone{kSoundRefused, 300.0, 350},
};

constexpr std::uint32_t kToneRate = 22050;
// Half of the 16-bit full scale, so every rounded sample fits std::int16_t.
constexpr double kToneAmplitude = 0.5 * 32767.0;
constexpr double kToneFadeSeconds = 0.005;

void PutU16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

void PutU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

void PutId(std::vector<std::uint8_t>& out, std::string_view id)
{
    out.insert(out.end(), id.begin(), id.end());
}

std::vector<std::uint8_t> ToneFile(const Tone& tone)
{
    // Rounds down to whole frames: 150 ms gives 22050 * 150 / 1000 = 3307 frames, hence 6614 data
    // bytes.
    const auto frames = static_cast<std::uint32_t>(kToneRate * static_cast<std::uint32_t>(tone.milliseconds) / 1000);
    const std::uint32_t dataBytes = frames * 2;
    std::vector<std::uint8_t> out;
    out.reserve(44 + dataBytes);
    PutId(out, "RIFF");
    // The RIFF length leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the format
    // chunk and 8 for the data header make 36. At two bytes a frame the data length is even, so no
    // pad byte follows.
    PutU32(out, 36 + dataBytes);
    PutId(out, "WAVE");
    PutId(out, "fmt ");
    PutU32(out, 16);
    PutU16(out, kWaveFormatPcm);
    PutU16(out, 1);
    PutU32(out, kToneRate);
    PutU32(out, kToneRate * 2);
    PutU16(out, 2);
    PutU16(out, 16);
    PutId(out, "data");
    PutU32(out, dataBytes);
    const double duration = static_cast<double>(frames) / kToneRate;
    for (std::uint32_t frame = 0; frame < frames; ++frame) {
        const double t = static_cast<double>(frame) / kToneRate;
        // The smallest of the three wins: full level, the rise from the start or the fall to the
        // end. The 5 ms ramp spans about 110 frames, so frame 55 plays at roughly half level.
        const double fade = std::min({1.0, t / kToneFadeSeconds, (duration - t) / kToneFadeSeconds});
        const double value = kToneAmplitude * fade * std::sin(2.0 * std::numbers::pi * tone.frequency * t);
        PutU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value))));
    }
    return out;
}

struct DeviceState {
    std::mutex mutex;
    SharedAudioDevice::Maker make;
    SharedAudioDevice::Wait wait;
    // Tells an output not yet asked for from one that failed to open; device is null in both
    // cases.
    bool tried = false;
    std::unique_ptr<AudioDevice> device;
};

DeviceState& State()
{
    static DeviceState state;
    return state;
}

std::unique_ptr<AudioDevice> OpenDevice(const SharedAudioDevice::Maker& make, const SharedAudioDevice::Wait& wait)
{
    std::unique_ptr<AudioDevice> device = make ? make() : std::make_unique<AlsaAudioDevice>();
    if (!device)
        return nullptr;
    for (int attempt = 1;; ++attempt) {
        const AudioDevice::OpenResult result = device->Open();
        if (result == AudioDevice::OpenResult::opened)
            return device;
        const bool retry = result == AudioDevice::OpenResult::busy || result == AudioDevice::OpenResult::missing;
        // The last attempt returns before waiting, so ten failed attempts take nine waits, 4.5
        // seconds with the real delay.
        if (!retry || attempt == SharedAudioDevice::kOpenAttempts)
            return nullptr;
        if (wait)
            wait(SharedAudioDevice::kOpenRetryDelay);
        else
            std::this_thread::sleep_for(SharedAudioDevice::kOpenRetryDelay);
    }
}

}  // namespace

std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < 12 || !IdIs(bytes, 0, "RIFF") || !IdIs(bytes, 8, "WAVE"))
        return std::nullopt;
    // The RIFF length bounds the walk when it is shorter than the bytes.
    const std::size_t end = std::min<std::size_t>(bytes.size(), std::size_t{8} + ReadU32(bytes, 4));
    std::optional<WaveFormat> format;
    std::optional<std::span<const std::uint8_t>> data;
    std::size_t at = 12;
    // The two chunks may come in either order, with others between them. Since at + 8 <= end holds
    // here, end - body below cannot wrap round.
    while ((!format || !data) && at + 8 <= end) {
        const std::size_t length = ReadU32(bytes, at + 4);
        const std::size_t body = at + 8;
        if (length > end - body)
            return std::nullopt;
        const std::span<const std::uint8_t> chunk = bytes.subspan(body, length);
        if (!format && IdIs(bytes, at, "fmt ")) {
            if (length < 14)
                return std::nullopt;
            format = ReadFormat(chunk);
        } else if (!data && IdIs(bytes, at, "data")) {
            data = chunk;
        }
        // Chunks start at even offsets, so an odd length is followed by a pad byte: a 5-byte chunk
        // at 12 has its body at 20 and the next chunk at 26.
        at = body + length + (length & 1);
    }
    if (!format || !data)
        return std::nullopt;
    return WaveSound{*format, std::vector<std::uint8_t>(data->begin(), data->end())};
}

bool IsPlayablePcm(const WaveFormat& format)
{
    // The block size must agree with the other fields, for example 2 channels of 16 bits need 4
    // bytes; bytesPerSecond is not checked.
    return format.formatTag == kWaveFormatPcm && (format.bitsPerSample == 8 || format.bitsPerSample == 16) &&
           format.channels >= 1 && format.channels <= 8 &&
           format.blockAlign == format.channels * format.bitsPerSample / 8 && format.samplesPerSecond > 0 &&
           format.samplesPerSecond <= 384000;
}

std::vector<std::uint8_t> ProgramSound(int number)
{
    const auto* tone =
        std::find_if(kTones.begin(), kTones.end(), [number](const Tone& t) { return t.number == number; });
    return tone == kTones.end() ? std::vector<std::uint8_t>{} : ToneFile(*tone);
}

AudioDevice* SharedAudioDevice::Get()
{
    DeviceState& state = State();
    // Held through all the attempts and their waits, so concurrent callers block until the outcome
    // is known. The maker and the wait function must not call back into SharedAudioDevice, because
    // the mutex is not recursive.
    std::lock_guard lock(state.mutex);
    if (!state.tried) {
        // Set before opening, so that an exception also counts as the final outcome.
        state.tried = true;
        try {
            state.device = OpenDevice(state.make, state.wait);
        } catch (...) {
            state.device.reset();
        }
    }
    return state.device.get();
}

// Has no effect on an output already tried. To replace one, call Reset first and then this, since
// Reset also clears both functions.
void SharedAudioDevice::Configure(Maker make, Wait wait)
{
    DeviceState& state = State();
    std::lock_guard lock(state.mutex);
    state.make = std::move(make);
    state.wait = std::move(wait);
}

// Destroys the device, so pointers that Get returned earlier must no longer be used.
void SharedAudioDevice::Reset()
{
    DeviceState& state = State();
    std::lock_guard lock(state.mutex);
    state.make = nullptr;
    state.wait = nullptr;
    state.tried = false;
    state.device.reset();
}

bool WaveSoundPlayer::Load(int sound)
{
    // The old voice goes first, so every failure below leaves the player silent. The volume and
    // the enabled flag carry over to the new sound.
    m_voice.reset();
    m_length = 0;
    m_playing = false;
    try {
        std::optional<WaveSound> wave = ParseWave(ProgramSound(sound));
        if (!wave || wave->samples.empty() || !IsPlayablePcm(wave->format))
            return false;
        AudioDevice* device = SharedAudioDevice::Get();
        if (!device)
            return false;
        // Taken before the samples are moved into the voice.
        const std::size_t length = wave->samples.size();
        m_voice = device->CreateVoice(wave->format, std::move(wave->samples));
        if (m_voice)
            m_length = length;
    } catch (...) {
        m_voice.reset();
        m_length = 0;
    }
    return m_voice != nullptr;
}

void WaveSoundPlayer::Play(std::size_t position, bool looped)
{
    // Marks the player as playing even when it is disabled or has no voice, so IsPlaying reports
    // what was asked for, not what is heard.
    SoundPlayer::Play(position, looped);
    // A position past the end is cut to the length of the samples.
    if (m_voice && m_length > 0 && m_enabled)
        m_voice->Play(std::min(position, m_length), looped, m_volume);
}

void WaveSoundPlayer::Stop()
{
    if (m_voice)
        m_voice->Stop();
    SoundPlayer::Stop();
}

void WaveSoundPlayer::SetVolume(int volume)
{
    SoundPlayer::SetVolume(volume);
    // An idle voice needs no update, because Play hands it the stored volume.
    if (m_voice && m_voice->IsPlaying())
        m_voice->SetVolume(volume);
}

}  // namespace QVSDemoZURSimulator
