// The simulator's sounds: reading wave files, the program's tones, the opening of the process's
// one output, the player over it, and the ALSA output on ALSA's "null" device.
#include "console/messages/alsa_audio.h"
#include "console/messages/demo_sound.h"
#include "testing/eventually.h"
#include "testing/fuzz_seed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace demo_sound_test {

namespace {

namespace demo = QVSDemoZURSimulator;
using Bytes = std::vector<std::uint8_t>;
using OpenResult = demo::AudioDevice::OpenResult;
using namespace std::chrono_literals;

// Wave files store numbers low byte first, so 0x1234 goes out as 34 12. Bits above the sixteenth
// are dropped, which lets PutU32 hand over its halves.
void PutU16(Bytes& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

// The low half goes first, to keep the whole number little-endian: 44100 is 0xAC44 and comes out
// as 44 AC 00 00.
void PutU32(Bytes& out, std::uint32_t value)
{
    PutU16(out, value & 0xFFFF);
    PutU16(out, value >> 16);
}

// A chunk whose declared length may disagree with its body, so that a case can build a damaged
// file while the bytes really written stay known.
struct Chunk {
    // The declared length is the body's unless given.
    Chunk(std::string chunkId, Bytes chunkBody, std::optional<std::uint32_t> declared = std::nullopt)
        : id(std::move(chunkId)), body(std::move(chunkBody)), declaredLength(declared)
    {
    }
    std::string id;
    Bytes body;
    std::optional<std::uint32_t> declaredLength;
};

// Lays out a RIFF file: the tag, the size, the form, then the chunks in the order given. With kPcm
// (16 bytes) and kData (4 bytes) the size field is 4 + 24 + 12 = 40 and the file has 48 bytes.
Bytes Riff(const std::string& form, const std::vector<Chunk>& chunks)
{
    Bytes body(form.begin(), form.end());
    for (const Chunk& chunk : chunks) {
        body.insert(body.end(), chunk.id.begin(), chunk.id.end());
        // A false length changes this field alone; the body and its padding follow the real size.
        PutU32(body, chunk.declaredLength.value_or(static_cast<std::uint32_t>(chunk.body.size())));
        body.insert(body.end(), chunk.body.begin(), chunk.body.end());
        // RIFF chunks start at even offsets. The pad byte is not counted in the chunk's own
        // length, but it does count in the size of the file.
        if (chunk.body.size() % 2 != 0)
            body.push_back(0);
    }
    Bytes file{'R', 'I', 'F', 'F'};
    // The size leaves out the eight bytes of the tag and of the size field itself.
    PutU32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

// Builds the 16-byte PCM format body. The block alignment and the byte rate are derived, so they
// agree with the other fields: two channels of 16 bits at 44100 give 4 bytes a frame and 176400
// bytes a second.
Bytes Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits)
{
    const std::uint32_t blockAlign = channels * bits / 8u;
    Bytes fmt;
    PutU16(fmt, tag);
    PutU16(fmt, channels);
    PutU32(fmt, rate);
    PutU32(fmt, rate * blockAlign);
    PutU16(fmt, blockAlign);
    PutU16(fmt, bits);
    return fmt;
}

// One channel of 8 bits makes a frame one byte long, so the four bytes of kData are four whole
// frames.
const Bytes kPcm = Fmt(demo::kWaveFormatPcm, 1, 8000, 8);
const Bytes kData{1, 2, 3, 4};

TEST(WaveFileTest, WalksTheChunksForTheFirstFormatAndTheData)
{
    // No samples means that ParseWave must refuse the file. Empty samples mean that it must accept
    // the file and find nothing to play.
    struct Case {
        const char* name;
        Bytes file;
        std::optional<Bytes> samples;
    };
    // Twelve bytes end after the byte rate, so the block alignment is missing and the format
    // cannot be used.
    const Bytes tooShortFmt(kPcm.begin(), kPcm.begin() + 12);
    const Bytes good = Riff("WAVE", {{"fmt ", kPcm}, {"data", kData}});
    // The five-byte LIST takes up six bytes, so a walk that forgot the pad would read the next id
    // one byte early. Data may come before the format, so neither chunk may end the search alone.
    // The length 0xFFFFFFF0 would wrap if it were added to an offset in 32 bits.
    const Case cases[] = {
        {"format then data", good, kData},
        {"an odd chunk and its pad byte skipped",
         Riff("WAVE", {{"LIST", {9, 9, 9, 9, 9}}, {"fmt ", kPcm}, {"data", kData}}), kData},
        {"data before the format", Riff("WAVE", {{"data", kData}, {"fmt ", kPcm}}), kData},
        {"an empty data chunk", Riff("WAVE", {{"fmt ", kPcm}, {"data", {}}}), Bytes{}},
        {"first format of 12 bytes, a good second one",
         Riff("WAVE", {{"fmt ", tooShortFmt}, {"fmt ", kPcm}, {"data", kData}}), std::nullopt},
        {"form AVI", Riff("AVI ", {{"fmt ", kPcm}, {"data", kData}}), std::nullopt},
        {"a chunk running past the end", Riff("WAVE", {{"fmt ", kPcm}, {"data", kData, 5}}), std::nullopt},
        {"a huge chunk length", Riff("WAVE", {{"LIST", {1, 2}, 0xFFFFFFF0u}, {"fmt ", kPcm}, {"data", kData}}),
         std::nullopt},
        {"no data", Riff("WAVE", {{"fmt ", kPcm}}), std::nullopt},
        {"no format", Riff("WAVE", {{"data", kData}}), std::nullopt},
        {"not RIFF", [&] { Bytes file = good; file[3] = 'X'; return file; }(), std::nullopt},
        {"shorter than the header", Bytes(good.begin(), good.begin() + 11), std::nullopt},
        {"empty", Bytes{}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto wave = demo::ParseWave(c.file);
        // An assertion, because the comparison below reads both optionals and needs them to agree.
        ASSERT_EQ(wave.has_value(), c.samples.has_value());
        if (wave) {
            EXPECT_EQ(wave->samples, *c.samples);
        }
    }
}

TEST(WaveFileTest, ReadsEveryFieldOfTheFormat)
{
    // The six fields get six different values, so two fields read in each other's place would
    // show.
    const auto wave =
        demo::ParseWave(Riff("WAVE", {{"fmt ", Fmt(demo::kWaveFormatPcm, 2, 44100, 16)}, {"data", kData}}));
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->format.formatTag, 1);
    EXPECT_EQ(wave->format.channels, 2);
    EXPECT_EQ(wave->format.samplesPerSecond, 44100u);
    EXPECT_EQ(wave->format.bytesPerSecond, 176400u);
    EXPECT_EQ(wave->format.blockAlign, 4);
    EXPECT_EQ(wave->format.bitsPerSample, 16);
    EXPECT_TRUE(demo::IsPlayablePcm(wave->format));

    // The 14-byte format has no bits per sample: it reads, but does not play.
    const auto old = demo::ParseWave(Riff("WAVE", {{"fmt ", Bytes(kPcm.begin(), kPcm.begin() + 14)}, {"data", kData}}));
    ASSERT_TRUE(old);
    // The block alignment lies in bytes 12 and 13 and so survives the cut at 14, while the absent
    // bits per sample read as zero.
    EXPECT_EQ(old->format.blockAlign, 1);
    EXPECT_EQ(old->format.bitsPerSample, 0);
    EXPECT_FALSE(demo::IsPlayablePcm(old->format));
}

// One round in four parses random bytes, the others a damaged copy of a good file. The test looks
// for reads out of bounds and for samples longer than the file could hold; whether a damaged file
// parses is left open.
TEST(WaveFileTest, RandomAndMutatedFilesNeverReadOutOfBounds)
{
    const std::uint64_t seed = test_util::FuzzSeed(0x5EED'5A4Du);
    SCOPED_TRACE("seed " + std::to_string(seed) + " (QVS_FUZZ_SEED repeats it)");
    std::mt19937_64 random(seed);
    // Both ends of the distribution are included, hence limit - 1: below(256) gives 0 to 255. The
    // limit must be at least 1, since 0 would wrap around.
    auto below = [&random](std::size_t limit) {
        return std::uniform_int_distribution<std::size_t>(0, limit - 1)(random);
    };
    // A good file of 94 bytes with an odd chunk and an unknown one, so that the damage also hits
    // the skipping of chunks and the pad byte.
    const Bytes base =
        Riff("WAVE", {{"LIST", {7, 7, 7}}, {"fmt ", kPcm}, {"junk", Bytes(6, 0)}, {"data", Bytes(24, 0x80)}});
    int parsed = 0;
    for (int round = 0; round < 20000; ++round) {
        Bytes file;
        if (round % 4 == 0) {
            // Sizes run from 0 to 95, which takes in the empty file and files shorter than the
            // 12-byte header.
            file.resize(below(96));
            for (auto& byte : file)
                byte = static_cast<std::uint8_t>(below(256));
            // Random bytes hardly ever form a valid header. Half of the files that are long enough
            // borrow one, so that the walk over the chunks is reached.
            if (file.size() >= 12 && below(2) == 0)
                std::copy_n(base.begin(), 12, file.begin());
        } else {
            file = base;
            // One to four bytes are overwritten; a byte may by chance get its old value again.
            for (std::size_t flips = 1 + below(4); flips > 0; --flips)
                file[below(file.size())] = static_cast<std::uint8_t>(below(256));
            // About a third of the damaged files are also cut, to a length anywhere from nothing
            // to the whole file.
            if (below(3) == 0)
                file.resize(below(file.size() + 1));
        }
        // Exactly as long as the file, so that a read past its end is caught.
        const auto exact = std::make_unique<std::uint8_t[]>(file.size());
        std::copy(file.begin(), file.end(), exact.get());
        const auto wave = demo::ParseWave({exact.get(), file.size()});
        if (wave) {
            // The fixed parts below add up to 42 bytes, so an uncut file of 94 bytes can give at
            // most 52 bytes of samples.
            ++parsed;
            // The header, two chunk headers and the shortest format come before the samples.
            ASSERT_LE(wave->samples.size() + 12 + 8 + 14 + 8, file.size());
        }
    }
    // Without one parsed file the bound above would not have been tested at all.
    EXPECT_GT(parsed, 0);
}

// The pitch is measured from the samples by counting changes of sign, so the test needs no
// knowledge of how the tones are made.
TEST(ProgramSoundTest, EachSoundIsAShortToneOfItsOwnPitch)
{
    const int numbers[] = {demo::kSoundGrantTone, demo::kSoundReceivedAudio, demo::kSoundRinging,
                           demo::kSoundAnswered,  demo::kSoundAlarm,         demo::kSoundEmergency,
                           demo::kSoundSingleTone, demo::kSoundRefused};
    std::vector<double> pitches;
    for (int number : numbers) {
        SCOPED_TRACE(number);
        const auto wave = demo::ParseWave(demo::ProgramSound(number));
        ASSERT_TRUE(wave);
        EXPECT_TRUE(demo::IsPlayablePcm(wave->format));
        const std::size_t frames = wave->samples.size() / wave->format.blockAlign;
        // The pitch is divided by the duration, so a wave without a frame must stop the test here.
        ASSERT_GT(frames, 0u);
        const double seconds = static_cast<double>(frames) / wave->format.samplesPerSecond;
        EXPECT_LT(seconds, 1.0);
        // The loop below reads pairs of bytes as single samples, which holds for 16 bits and one
        // channel alone.
        ASSERT_EQ(wave->format.bitsPerSample, 16);
        ASSERT_EQ(wave->format.channels, 1);
        int crossings = 0;
        bool negative = false;
        for (std::size_t at = 0; at + 1 < wave->samples.size(); at += 2) {
            // The low byte comes first and the cast restores the sign: 18 FC is 0xFC18, which is
            // -1000.
            const auto value = static_cast<std::int16_t>(wave->samples[at] | wave->samples[at + 1] << 8);
            // Zeros are passed over, so 5, 0, -5 counts as one crossing and silence counts as
            // none.
            if (value != 0 && (value < 0) != negative) {
                negative = value < 0;
                ++crossings;
            }
        }
        // A period crosses zero twice: 440 crossings in half a second are 440 Hz.
        pitches.push_back(crossings / 2.0 / seconds);
        EXPECT_GT(pitches.back(), 100.0);
    }
    // Once the pitches are sorted, a gap of more than 20 Hz between neighbours proves the same gap
    // for every pair.
    std::sort(pitches.begin(), pitches.end());
    for (std::size_t i = 1; i < pitches.size(); ++i)
        EXPECT_GT(pitches[i] - pitches[i - 1], 20.0) << pitches[i - 1] << " Hz and " << pitches[i] << " Hz";

    for (int other : {0, -1, 382, 404, 995})
        EXPECT_TRUE(demo::ProgramSound(other).empty()) << other;
}

// What the fake output was asked and what it answers.
struct FakeOutput {
    std::deque<OpenResult> opens{OpenResult::opened};  // in turn; the last one for ever after
    bool refuseVoices = false;
    int openCalls = 0;
    // The pauses asked for between opens, noted instead of slept, so that the retries take no real
    // time.
    std::vector<std::chrono::milliseconds> waits;
    // Counts the voices made; one that goes away does not lower it.
    int voices = 0;
    std::vector<std::string> voiceCalls;
    // Shared by the voices of this output. Play and Stop change it, but the end of a voice does
    // not.
    bool voicePlaying = false;
};

// Writes its calls as text into the FakeOutput, which must outlive it because the destructor still
// writes there.
class FakeVoice : public demo::AudioVoice {
public:
    explicit FakeVoice(FakeOutput& output) : m_output(output) {}
    // Logs the end of the voice, so that a test can see when a player lets go of it.
    ~FakeVoice() override { m_output.voiceCalls.push_back("gone"); }
    void Play(std::size_t position, bool looped, int volume) override
    {
        m_output.voiceCalls.push_back("play " + std::to_string(position) + (looped ? " looped " : " once ") +
                                      std::to_string(volume));
        m_output.voicePlaying = true;
    }
    void Stop() override
    {
        m_output.voiceCalls.push_back("stop");
        m_output.voicePlaying = false;
    }
    void SetVolume(int volume) override { m_output.voiceCalls.push_back("volume " + std::to_string(volume)); }
    bool IsPlaying() const override { return m_output.voicePlaying; }

private:
    FakeOutput& m_output;
};

class FakeDevice : public demo::AudioDevice {
public:
    explicit FakeDevice(FakeOutput& output) : m_output(output) {}
    OpenResult Open() override
    {
        ++m_output.openCalls;
        const OpenResult result = m_output.opens.front();
        // The last answer stays in the queue: {busy} is busy for ever. The queue must hold at
        // least one answer, since front() needs one.
        if (m_output.opens.size() > 1)
            m_output.opens.pop_front();
        return result;
    }
    std::unique_ptr<demo::AudioVoice> CreateVoice(const demo::WaveFormat&, std::vector<std::uint8_t>) override
    {
        // A refused voice is null and is not counted.
        if (m_output.refuseVoices)
            return nullptr;
        ++m_output.voices;
        return std::make_unique<FakeVoice>(m_output);
    }

private:
    FakeOutput& m_output;
};

// The output belongs to the process and remembers its outcome, so it is set up afresh before a
// test and reset after it. Otherwise one test's result would decide the next.
class SoundOutputTest : public ::testing::Test {
protected:
    void SetUp() override { Use({OpenResult::opened}); }
    void TearDown() override { demo::SharedAudioDevice::Reset(); }

    // A fresh process output that answers the opens in turn.
    void Use(std::deque<OpenResult> opens)
    {
        // The reset comes first, so that an outcome kept from an earlier open cannot answer for
        // the new queue.
        demo::SharedAudioDevice::Reset();
        output = FakeOutput{};
        output.opens = std::move(opens);
        // Both functions hold on to the fixture, which is why TearDown resets the output while the
        // fixture still lives.
        demo::SharedAudioDevice::Configure([this] { return std::make_unique<FakeDevice>(output); },
                                           [this](std::chrono::milliseconds wait) { output.waits.push_back(wait); });
    }

    FakeOutput output;
};

TEST_F(SoundOutputTest, OpensOnceRetryingWhileBusyOrMissing)
{
    using enum demo::AudioDevice::OpenResult;
    struct Case {
        std::deque<OpenResult> opens;
        int attempts;
        bool opened;
    };
    // Busy and missing are worth another try, up to ten opens in all, and may be mixed. A failed
    // open ends the attempts at once, even after a busy one.
    const Case cases[] = {
        {{opened}, 1, true},
        {{busy, busy, opened}, 3, true},
        {{missing, busy, missing, opened}, 4, true},
        {{busy}, 10, false},
        {{missing}, 10, false},
        {{failed}, 1, false},
        {{busy, failed}, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attempts);
        Use(c.opens);
        demo::WaveSoundPlayer first;
        EXPECT_EQ(first.Load(demo::kSoundRinging), c.opened);
        EXPECT_EQ(output.openCalls, c.attempts);
        // The pauses lie between the opens, so ten opens have nine pauses of 500 ms and a single
        // open has none.
        const std::vector<std::chrono::milliseconds> waits(static_cast<std::size_t>(c.attempts - 1), 500ms);
        EXPECT_EQ(output.waits, waits);

        // The process keeps the outcome.
        demo::WaveSoundPlayer second;
        EXPECT_EQ(second.Load(demo::kSoundAlarm), c.opened);
        // Where the open failed this player has no voice, and the play must do no harm.
        second.Play(0, true);
        EXPECT_EQ(output.openCalls, c.attempts);
        EXPECT_EQ(output.voices, c.opened ? 2 : 0);
        EXPECT_EQ(output.voicePlaying, c.opened);
    }
}

TEST_F(SoundOutputTest, PlaysStopsAndSetsTheVolumeOfItsVoice)
{
    const std::size_t length = demo::ParseWave(demo::ProgramSound(demo::kSoundSingleTone))->samples.size();
    demo::WaveSoundPlayer player;
    ASSERT_TRUE(player.Load(demo::kSoundSingleTone));
    player.SetVolume(-600);  // kept for the play
    // A start past the end is cut back to the length of the samples, as the expected log shows.
    player.Play(length + 1000, true);
    EXPECT_TRUE(player.IsPlaying());
    player.SetVolume(-300);
    player.Stop();
    EXPECT_FALSE(player.IsPlaying());
    // While nothing plays the volume is just remembered: the log has no line for it, and the next
    // play carries -900.
    player.SetVolume(-900);  // nothing plays
    player.Play(10, false);
    // A new sound replaces the voice.
    ASSERT_TRUE(player.Load(demo::kSoundRefused));
    // The fake's playing flag is still true, as the replaced voice went without a stop. The answer
    // must therefore come from the player's own state.
    EXPECT_FALSE(player.IsPlaying());
    const std::vector<std::string> expected{"play " + std::to_string(length) + " looped -600", "volume -300", "stop",
                                            "play 10 once -900", "gone"};
    EXPECT_EQ(output.voiceCalls, expected);
}

TEST_F(SoundOutputTest, ADisabledPlayerKeepsItsFlagsButStaysSilent)
{
    demo::WaveSoundPlayer player;
    ASSERT_TRUE(player.Load(demo::kSoundAnswered));
    player.SetEnabled(false);
    player.Play(0, true);
    // The player reports what it was asked to do, although its voice was not called.
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_TRUE(output.voiceCalls.empty());
}

TEST_F(SoundOutputTest, ASoundThatCannotBeHadIsSilent)
{
    demo::WaveSoundPlayer unknown;
    EXPECT_FALSE(unknown.Load(382));
    EXPECT_EQ(output.openCalls, 0);  // the output is not asked for a sound the program lacks
    unknown.Play(0, true);
    unknown.SetVolume(-100);
    unknown.Stop();

    // The first player did not reach the output, so it is opened here with success and then
    // refuses the voice.
    output.refuseVoices = true;
    demo::WaveSoundPlayer refused;
    EXPECT_FALSE(refused.Load(demo::kSoundEmergency));
    refused.Play(0, true);
    EXPECT_TRUE(refused.IsPlaying());
    EXPECT_TRUE(output.voiceCalls.empty());
}

// A 16-bit stereo wave of 10 ms.
demo::WaveSound ShortWave()
{
    // A frame is 4 bytes, so 320 bytes are 80 frames, which last 10 ms at 8000 frames a second.
    auto wave =
        demo::ParseWave(Riff("WAVE", {{"fmt ", Fmt(demo::kWaveFormatPcm, 2, 8000, 16)}, {"data", Bytes(320, 0x20)}}));
    return std::move(*wave);
}

// ALSA's "null" device discards what it is given, so the test needs no sound hardware.
TEST(AlsaAudioTest, OpenTellsAnOpenableDeviceFromAMissingOne)
{
    EXPECT_EQ(demo::AlsaAudioDevice("null").Open(), OpenResult::opened);
    EXPECT_EQ(demo::AlsaAudioDevice("qvs_no_such_device").Open(), OpenResult::missing);
}

TEST(AlsaAudioTest, PlaysLoopedUntilStoppedAndOnceToTheEnd)
{
    demo::AlsaAudioDevice device("null");
    demo::WaveSound wave = ShortWave();
    auto voice = device.CreateVoice(wave.format, wave.samples);
    ASSERT_TRUE(voice);

    voice->Play(0, true, -600);
    // Many times the sound's length: a looped play goes on.
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(voice->IsPlaying());
    voice->SetVolume(-1200);
    voice->Stop();
    EXPECT_FALSE(voice->IsPlaying());

    // The position is in bytes: 160 of 320 is frame 40, which leaves 5 ms to play.
    voice->Play(wave.samples.size() / 2, false, 0);
    // The play ends by itself at no exact moment, so the test polls for it.
    EXPECT_TRUE(test_util::Eventually([&] { return !voice->IsPlaying(); }));

    // Played again while it plays, and let go while it plays: the voice stops its play.
    voice->Play(0, true, 0);
    // Four bytes are one whole frame. A play at silence still counts as playing.
    voice->Play(4, true, demo::kSilence);
    EXPECT_TRUE(voice->IsPlaying());
    voice.reset();
}

TEST(AlsaAudioTest, AVoiceOnAMissingDeviceEndsSilently)
{
    demo::WaveSound wave = ShortWave();
    // Making a voice succeeds even though the device does not exist. The device object is a
    // temporary and is gone before the play, so the voice must not need it.
    auto voice = demo::AlsaAudioDevice("qvs_no_such_device").CreateVoice(wave.format, wave.samples);
    ASSERT_TRUE(voice);
    voice->Play(0, true, 0);
    // Even a looped play ends when its device cannot be had.
    EXPECT_TRUE(test_util::Eventually([&] { return !voice->IsPlaying(); }));
}

TEST(AlsaAudioTest, HoldsOnlyPcmOfEightOrSixteenBits)
{
    demo::AlsaAudioDevice device("null");
    const demo::WaveFormat pcm8 = demo::ParseWave(Riff("WAVE", {{"fmt ", kPcm}, {"data", kData}}))->format;
    EXPECT_TRUE(device.CreateVoice(pcm8, kData));
    // The block alignment fits one channel of 32 bits, so a refusal must come from the tag or the
    // sample size.
    demo::WaveFormat floats = pcm8;
    floats.formatTag = 3;
    floats.bitsPerSample = 32;
    floats.blockAlign = 4;
    EXPECT_FALSE(device.CreateVoice(floats, kData));
    demo::WaveFormat badAlign = pcm8;
    badAlign.blockAlign = 0;
    EXPECT_FALSE(device.CreateVoice(badAlign, kData));
}

// The volume is in hundredths of a decibel, so the factor is 10^(volume / 2000). At -2000 it is
// 0.1 and 32767 becomes 3277; at -600 it is about 0.5012 and 10000 becomes 5012. Volumes above
// zero do not amplify. Samples of 8 bits swing around 128: 0 is 128 below it, and a tenth of that,
// rounded to 13, gives 115.
TEST(AlsaAudioTest, AttenuatesSamplesByTheVolume)
{
    auto sixteen = [](std::vector<int> values) {
        Bytes bytes;
        for (int value : values)
            PutU16(bytes, static_cast<std::uint16_t>(static_cast<std::int16_t>(value)));
        return bytes;
    };
    struct Case {
        int bits;
        int volume;
        Bytes in;
        Bytes out;
    };
    const Case cases[] = {
        {16, 0, sixteen({1000, -1000, 32767, -32768}), sixteen({1000, -1000, 32767, -32768})},
        {16, 500, sixteen({1000, -1000}), sixteen({1000, -1000})},
        {16, -2000, sixteen({1000, -1000, 32767, -32768}), sixteen({100, -100, 3277, -3277})},
        {16, -600, sixteen({10000}), sixteen({5012})},
        {16, demo::kSilence, sixteen({1000, -32768}), sixteen({0, 0})},
        {8, -2000, {0, 128, 255}, {115, 128, 141}},
        {8, demo::kSilence, {0, 200, 255}, {128, 128, 128}},
        {8, -20000, {0}, {128}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits at " + std::to_string(c.volume));
        // The samples are changed in place, so the case's input is copied first.
        Bytes samples = c.in;
        demo::AttenuateSamples(c.bits, c.volume, samples);
        EXPECT_EQ(samples, c.out);
    }
}

}  // namespace

}  // namespace demo_sound_test
