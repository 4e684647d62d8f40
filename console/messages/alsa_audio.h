// Sound output through the ALSA sound system: a named PCM device, and voices that each open it
// for their own play and write their samples from a thread of their own.
#pragma once

#include "console/messages/demo_sound.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

// ALSA's PCM handle, declared as its own header does, so that users of this header need not
// include ALSA.
typedef struct _snd_pcm snd_pcm_t;

namespace QVSDemoZURSimulator {

// The gain of an attenuation in hundredths of a decibel: 10^(volume/2000); 1 at 0 and above,
// 0 at -10000 and below.
double AttenuationGain(int volume);

// Scales PCM samples of 8 bits (unsigned, silence 128) or 16 bits (signed little-endian) in place.
void AttenuateSamples(int bitsPerSample, int volume, std::span<std::uint8_t> samples);

class AlsaAudioDevice : public AudioDevice {
public:
    explicit AlsaAudioDevice(std::string name = "default");
    // Whether the device can be opened for playback now; it is closed again at once.
    OpenResult Open() override;
    // Null unless the format is one the output plays.
    std::unique_ptr<AudioVoice> CreateVoice(const WaveFormat& format, std::vector<std::uint8_t> samples) override;

private:
    std::string m_name;
};

// One sound on a device. A play runs until its end (or for ever when looped) or until stopped;
// a device that cannot be opened ends it silently.
class AlsaAudioVoice : public AudioVoice {
public:
    AlsaAudioVoice(std::string device, const WaveFormat& format, std::vector<std::uint8_t> samples);
    ~AlsaAudioVoice() override;
    AlsaAudioVoice(const AlsaAudioVoice&) = delete;
    AlsaAudioVoice& operator=(const AlsaAudioVoice&) = delete;

    // A play already running stops first.
    void Play(std::size_t position, bool looped, int volume) override;
    void Stop() override;
    void SetVolume(int volume) override { m_volume.store(volume); }
    bool IsPlaying() const override { return m_playing.load(); }

private:
    void Run(std::size_t position, bool looped);
    void Write(std::size_t position, bool looped);
    // False when stopped, or when the device fails.
    bool WriteFrames(snd_pcm_t* pcm, const std::uint8_t* data, std::size_t count, bool& deviceKeepsTime);
    // What is queued plays out until the time, unless a stop comes first.
    void PlayOut(snd_pcm_t* pcm, std::chrono::steady_clock::time_point end);
    // Waits until the time; true when asked to stop.
    bool WaitUntil(std::chrono::steady_clock::time_point time);
    bool StopAsked();

    const std::string m_device;
    const WaveFormat m_format;
    const std::vector<std::uint8_t> m_samples;
    std::atomic<int> m_volume{0};
    std::atomic<bool> m_playing{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

}  // namespace QVSDemoZURSimulator
