#include "zorm/shell/core/alarm_manager.h"

#include "support/syserrx.h"

#include <alsa/asoundlib.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numbers>
#include <thread>
#include <vector>

namespace {

constexpr unsigned kSampleRate = 48000;
constexpr unsigned kLatencyMicroseconds = 50000;
// Half of full scale: plainly heard, without clipping in a mixer.
constexpr double kAmplitude = 16383.0;
// Underruns the play recovers from before it gives up.
constexpr int kRecoveries = 3;

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

std::vector<std::int16_t> SineTone(int frequencyHz, int durationMs)
{
    const std::size_t frames = static_cast<std::size_t>(kSampleRate) * static_cast<std::size_t>(durationMs) / 1000;
    std::vector<std::int16_t> samples(frames);
    const double step = 2.0 * std::numbers::pi * frequencyHz / kSampleRate;
    for (std::size_t i = 0; i < frames; ++i)
        samples[i] = static_cast<std::int16_t>(std::lround(kAmplitude * std::sin(step * static_cast<double>(i))));
    return samples;
}

// Plays the tone on the default device and returns when it has been heard; false when the
// device cannot be had or fails.
bool PlayTone(int frequencyHz, int durationMs)
{
    snd_pcm_t* opened = nullptr;
    // Opened without waiting, so that a device another program holds fails at once; the writes
    // then wait for room.
    if (snd_pcm_open(&opened, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return false;
    const Pcm pcm(opened);
    if (snd_pcm_nonblock(pcm.get(), 0) < 0 ||
        snd_pcm_set_params(pcm.get(), SND_PCM_FORMAT_S16, SND_PCM_ACCESS_RW_INTERLEAVED, 1, kSampleRate, 1,
                           kLatencyMicroseconds) < 0)
        return false;
    const std::vector<std::int16_t> samples = SineTone(frequencyHz, durationMs);
    std::size_t done = 0;
    int recoveries = 0;
    while (done < samples.size()) {
        const snd_pcm_sframes_t written = snd_pcm_writei(pcm.get(), samples.data() + done, samples.size() - done);
        if (written < 0) {
            if (++recoveries > kRecoveries || snd_pcm_recover(pcm.get(), static_cast<int>(written), 1) < 0)
                return false;
            continue;
        }
        done += static_cast<std::size_t>(written);
    }
    snd_pcm_drain(pcm.get());
    return true;
}

class SystemBeeper final : public Beeper {
public:
    void Beep(int frequencyHz, int durationMs) override
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(durationMs);
        if (!PlayTone(frequencyHz, durationMs) && !m_reported) {
            m_reported = true;
            SYSERR_PRINT(3, "No sound output on the default device: the alarm beeps are silent");
        }
        // A device that takes the samples faster than it plays them (or none at all) still
        // leaves the tone's time between two beeps.
        std::this_thread::sleep_until(end);
    }

private:
    bool m_reported = false;
};

}  // namespace

std::unique_ptr<Beeper> MakeSystemBeeper()
{
    return std::make_unique<SystemBeeper>();
}
