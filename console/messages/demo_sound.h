// The sounds of the demonstration simulator: the program's own tones as wave files, the reading
// of a wave file, the one sound output of the process and the player that plays through it.
// A sound that cannot be had or played is silent; nothing here throws to its caller.
#pragma once

#include "console/messages/demo_simulator.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace QVSDemoZURSimulator {

// The "fmt " chunk of a wave file. A 14-byte chunk has no bits per sample (0).
struct WaveFormat {
    std::uint16_t formatTag = 0;
    std::uint16_t channels = 0;
    std::uint32_t samplesPerSecond = 0;
    std::uint32_t bytesPerSecond = 0;
    std::uint16_t blockAlign = 0;
    std::uint16_t bitsPerSample = 0;
};

inline constexpr std::uint16_t kWaveFormatPcm = 1;

struct WaveSound {
    WaveFormat format;
    std::vector<std::uint8_t> samples;  // the "data" chunk
};

// A RIFF file of form "WAVE": its first "fmt " chunk (at least 14 bytes) and its "data" chunk.
// Nothing when the bytes are not such a file or a chunk runs past their end.
std::optional<WaveSound> ParseWave(std::span<const std::uint8_t> bytes);

// Whether the output plays the format: PCM of 8 or 16 bits, 1 to 8 channels.
bool IsPlayablePcm(const WaveFormat& format);

// The program's sound of that number as a wave file; empty for a number it does not have.
std::vector<std::uint8_t> ProgramSound(int number);

// One sound held by the output, played from a byte position of its samples. Volumes are
// attenuations in hundredths of a decibel as the players have them.
class AudioVoice {
public:
    virtual ~AudioVoice() = default;
    virtual void Play(std::size_t position, bool looped, int volume) = 0;
    virtual void Stop() = 0;
    virtual void SetVolume(int volume) = 0;
    virtual bool IsPlaying() const = 0;
};

// A sound output.
class AudioDevice {
public:
    enum class OpenResult { opened, busy, missing, failed };

    virtual ~AudioDevice() = default;
    virtual OpenResult Open() = 0;
    // Null when the output cannot hold the sound.
    virtual std::unique_ptr<AudioVoice> CreateVoice(const WaveFormat& format, std::vector<std::uint8_t> samples) = 0;
};

// The process's one sound output. It is opened when first asked for: while it is busy or missing
// it is tried again, ten attempts in all, 500 ms apart; any other failure ends the trying. The
// outcome holds for the rest of the process.
class SharedAudioDevice {
public:
    using Maker = std::function<std::unique_ptr<AudioDevice>()>;
    using Wait = std::function<void(std::chrono::milliseconds)>;

    static constexpr int kOpenAttempts = 10;
    static constexpr std::chrono::milliseconds kOpenRetryDelay{500};

    // The output; null when it did not open.
    static AudioDevice* Get();
    // How the output is made and how the attempts wait (tests); used when it is next opened.
    static void Configure(Maker make, Wait wait);
    // Forgets the output and its outcome, and goes back to the sound system's default output and
    // real waiting (tests).
    static void Reset();
};

// A player of the program's sounds through the process's output.
class WaveSoundPlayer : public SoundPlayer {
public:
    // Replaces the sound held (the old one stops); false, silent, when the sound cannot be had.
    bool Load(int sound) override;
    void Play(std::size_t position, bool looped) override;
    void Stop() override;
    void SetVolume(int volume) override;

private:
    std::unique_ptr<AudioVoice> m_voice;
    std::size_t m_length = 0;
};

}  // namespace QVSDemoZURSimulator
