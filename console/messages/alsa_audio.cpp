/*
 * Plays sampled sound through ALSA, with one thread and one PCM handle for each running play. The
 * device class only probes that the device opens and hands out voices; a voice opens the device
 * again inside its own thread. There the samples go out chunk by chunk: copied, scaled to the
 * current volume, written, and paced either by the device or by the clock. The caller and the
 * thread share the atomic volume and playing flags and a stop flag guarded by a mutex, whose
 * condition variable cuts the timed waits short.
 */
#include "console/messages/alsa_audio.h"

#include <alsa/asoundlib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <utility>

namespace QVSDemoZURSimulator {

namespace {

// How far ahead of the sound heard the writes run.
constexpr unsigned kLatencyMicroseconds = 100000;
// The longest a write waits for room before it looks at the stop request again.
constexpr int kWriteWaitMilliseconds = 20;

struct PcmCloser {
    void operator()(snd_pcm_t* pcm) const { snd_pcm_close(pcm); }
};
using Pcm = std::unique_ptr<snd_pcm_t, PcmCloser>;

Pcm OpenPcm(const std::string& name, int& error)
{
    snd_pcm_t* pcm = nullptr;
    // Non-blocking mode makes a device in use fail with an error at once instead of holding the
    // caller, and makes a full buffer show up as -EAGAIN in WriteFrames.
    error = snd_pcm_open(&pcm, name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK);
    return Pcm(error < 0 ? nullptr : pcm);
}

std::chrono::steady_clock::duration FramesTime(std::uint64_t frames, std::uint32_t rate)
{
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(static_cast<double>(frames) / rate));
}

// The device opened for the format, and the frames it takes in one write.
Pcm OpenForPlay(const std::string& name, const WaveFormat& format, std::size_t& chunkFrames)
{
    int error = 0;
    Pcm pcm = OpenPcm(name, error);
    if (!pcm)
        return nullptr;
    const snd_pcm_format_t sampleFormat = format.bitsPerSample == 8 ? SND_PCM_FORMAT_U8 : SND_PCM_FORMAT_S16_LE;
    // The 1 lets ALSA resample when the hardware does not run at the sound's rate.
    if (snd_pcm_set_params(pcm.get(), sampleFormat, SND_PCM_ACCESS_RW_INTERLEAVED, format.channels,
                           format.samplesPerSecond, 1, kLatencyMicroseconds) < 0)
        return nullptr;
    snd_pcm_uframes_t bufferFrames = 0;
    snd_pcm_uframes_t periodFrames = 0;
    // Without a period from the driver a chunk is a fiftieth of a second, 160 frames at 8000 Hz.
    // The clamp below keeps a chunk from being empty, which would stall the write loop.
    if (snd_pcm_get_params(pcm.get(), &bufferFrames, &periodFrames) < 0)
        periodFrames = format.samplesPerSecond / 50;
    chunkFrames = std::clamp<std::size_t>(periodFrames, 1, 8192);
    return pcm;
}

// How long what the device holds still plays.
std::chrono::steady_clock::duration QueuedTime(snd_pcm_t* pcm, std::uint32_t rate)
{
    snd_pcm_sframes_t queued = 0;
    // A device that cannot tell its delay, or reports a negative one, counts as having nothing
    // left to play.
    if (snd_pcm_delay(pcm, &queued) < 0 || queued < 0)
        return {};
    return FramesTime(static_cast<std::uint64_t>(queued), rate);
}

}  // namespace

double AttenuationGain(int volume)
{
    if (volume >= 0)
        return 1.0;
    if (volume <= kSilence)
        return 0.0;
    // For example -2000 gives 10^-1 = 0.1, and -600 gives about 0.5.
    return std::pow(10.0, volume / 2000.0);
}

void AttenuateSamples(int bitsPerSample, int volume, std::span<std::uint8_t> samples)
{
    const double gain = AttenuationGain(volume);
    // Full volume leaves the samples untouched, bit for bit.
    if (gain == 1.0)
        return;
    if (bitsPerSample == 8) {
        for (std::uint8_t& sample : samples) {
            // Scaling works on the distance from the silent level 128: at gain 0.1 a sample of 228
            // becomes 100 * 0.1 + 128 = 138.
            const long scaled = std::lround((sample - 128) * gain) + 128;
            sample = static_cast<std::uint8_t>(std::clamp(scaled, 0L, 255L));
        }
    } else if (bitsPerSample == 16) {
        // An odd last byte is half a sample and stays as it is. The bytes 10 27 (hex) are 10000;
        // at gain 0.1 they become 1000, stored as E8 03.
        for (std::size_t at = 0; at + 1 < samples.size(); at += 2) {
            const auto value = static_cast<std::int16_t>(samples[at] | samples[at + 1] << 8);
            const long scaled = std::clamp(std::lround(value * gain), -32768L, 32767L);
            const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(scaled));
            samples[at] = static_cast<std::uint8_t>(bits & 0xFF);
            samples[at + 1] = static_cast<std::uint8_t>(bits >> 8);
        }
    }
}

AlsaAudioDevice::AlsaAudioDevice(std::string name) : m_name(std::move(name)) {}

AudioDevice::OpenResult AlsaAudioDevice::Open()
{
    int error = 0;
    // The handle is a temporary, so it is closed before the result is returned.
    if (OpenPcm(m_name, error))
        return OpenResult::opened;
    switch (-error) {
    case EBUSY:
    case EAGAIN:
        return OpenResult::busy;
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return OpenResult::missing;
    default:
        return OpenResult::failed;
    }
}

std::unique_ptr<AudioVoice> AlsaAudioDevice::CreateVoice(const WaveFormat& format, std::vector<std::uint8_t> samples)
{
    if (!IsPlayablePcm(format))
        return nullptr;
    return std::make_unique<AlsaAudioVoice>(m_name, format, std::move(samples));
}

AlsaAudioVoice::AlsaAudioVoice(std::string device, const WaveFormat& format, std::vector<std::uint8_t> samples)
    : m_device(std::move(device)), m_format(format), m_samples(std::move(samples))
{
}

AlsaAudioVoice::~AlsaAudioVoice()
{
    Stop();
}

void AlsaAudioVoice::Play(std::size_t position, bool looped, int volume)
{
    // The old thread has to be joined before the stop flag is cleared, or it could miss the
    // request; assigning to a thread that is still joinable would end the program.
    Stop();
    m_volume.store(volume);
    {
        std::lock_guard lock(m_mutex);
        m_stop = false;
    }
    // Set before the thread starts, so that a very short play cannot clear the flag first and
    // leave it stuck at true.
    m_playing.store(true);
    try {
        m_thread = std::thread(&AlsaAudioVoice::Run, this, position, looped);
    } catch (...) {
        m_playing.store(false);
    }
}

void AlsaAudioVoice::Stop()
{
    {
        // The flag changes under the mutex, so a waiter cannot check it, miss the notification and
        // then sleep until its full time.
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    // A play that ended by itself still leaves a thread to join. Since this joins, the play's own
    // thread must not call it.
    if (m_thread.joinable())
        m_thread.join();
    m_playing.store(false);
}

bool AlsaAudioVoice::WaitUntil(std::chrono::steady_clock::time_point time)
{
    std::unique_lock lock(m_mutex);
    return m_wake.wait_until(lock, time, [this] { return m_stop; });
}

bool AlsaAudioVoice::StopAsked()
{
    std::lock_guard lock(m_mutex);
    return m_stop;
}

void AlsaAudioVoice::Run(std::size_t position, bool looped)
{
    // An exception leaving a thread's function would terminate the program.
    try {
        Write(position, looped);
    } catch (...) {
        // A play that fails ends silently.
    }
    m_playing.store(false);
}

bool AlsaAudioVoice::WriteFrames(snd_pcm_t* pcm, const std::uint8_t* data, std::size_t count, bool& deviceKeepsTime)
{
    const std::size_t frameBytes = m_format.blockAlign;
    std::size_t done = 0;
    while (done < count) {
        if (StopAsked())
            return false;
        const snd_pcm_sframes_t result = snd_pcm_writei(pcm, data + done * frameBytes, count - done);
        if (result == -EAGAIN) {
            // A full buffer proves that the device consumes at its own pace, so Write stops pacing
            // by the clock from here on.
            deviceKeepsTime = true;
            snd_pcm_wait(pcm, kWriteWaitMilliseconds);
        } else if (result < 0) {
            // Underruns and suspends are recoverable, and the same frames are then tried again;
            // other errors end the play.
            if (snd_pcm_recover(pcm, static_cast<int>(result), 1) < 0)
                return false;
        } else {
            done += static_cast<std::size_t>(result);
        }
    }
    return true;
}

void AlsaAudioVoice::Write(std::size_t position, bool looped)
{
    if (!IsPlayablePcm(m_format))
        return;
    const std::size_t frameBytes = m_format.blockAlign;
    const std::size_t frames = m_samples.size() / frameBytes;
    // The position is in bytes and rounds down to a whole frame: with 4-byte frames, 10 starts at
    // frame 2. A position past the end means the end.
    std::size_t frame = std::min(position / frameBytes, frames);
    if (frame == frames && looped)
        frame = 0;
    // Also catches a sound without frames, which would otherwise never finish when looped.
    if (frame == frames)
        return;
    std::size_t chunkFrames = 0;
    const Pcm pcm = OpenForPlay(m_device, m_format, chunkFrames);
    if (!pcm)
        return;

    // A device that makes the writes wait keeps the time itself; one that takes every write at
    // once (the null device) is held to the sound's own time here.
    bool deviceKeepsTime = false;
    const std::uint32_t rate = m_format.samplesPerSecond;
    const auto start = std::chrono::steady_clock::now();
    const auto lead = std::chrono::microseconds(kLatencyMicroseconds);
    std::uint64_t written = 0;
    std::vector<std::uint8_t> chunk;
    while (frame < frames) {
        const std::size_t count = std::min(chunkFrames, frames - frame);
        const auto first = m_samples.begin() + static_cast<std::ptrdiff_t>(frame * frameBytes);
        chunk.assign(first, first + static_cast<std::ptrdiff_t>(count * frameBytes));
        // The volume is read anew for each chunk, so SetVolume takes effect during a play, and the
        // copy keeps the stored samples unscaled for the next loop.
        AttenuateSamples(m_format.bitsPerSample, m_volume.load(), chunk);
        // Without device timing the writes stay 100 ms ahead: at 8000 Hz, 1000 frames last 125 ms,
        // so the next write waits until 25 ms after the start. A stop drops what is queued.
        if (!WriteFrames(pcm.get(), chunk.data(), count, deviceKeepsTime) ||
            (!deviceKeepsTime && WaitUntil(start + FramesTime(written + count, rate) - lead))) {
            snd_pcm_drop(pcm.get());
            return;
        }
        written += count;
        frame += count;
        if (frame == frames && looped)
            frame = 0;
    }
    PlayOut(pcm.get(), deviceKeepsTime ? std::chrono::steady_clock::now() + QueuedTime(pcm.get(), rate)
                                       : start + FramesTime(written, rate));
}

void AlsaAudioVoice::PlayOut(snd_pcm_t* pcm, std::chrono::steady_clock::time_point end)
{
    if (WaitUntil(end)) {
        snd_pcm_drop(pcm);
        return;
    }
    // The handle goes back to blocking mode because a non-blocking drain returns at once, and
    // closing the device could then cut off the tail.
    snd_pcm_nonblock(pcm, 0);
    snd_pcm_drain(pcm);
}

}  // namespace QVSDemoZURSimulator
