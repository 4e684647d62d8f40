/*
 * Computes the next value for an Up or Down press from nothing but its arguments, keeping no state
 * between calls. The optional-returning functions first sort out the two marker values, 0xFFFF and
 * 0xFFFE, and only then do arithmetic, since the markers are plain integers that would otherwise
 * be stepped like real ones. Selections wrap round at their ends, while the volume stops there.
 */
#include "console/channel/channel_steps.h"

#include <algorithm>

namespace channel_steps {

namespace {

constexpr int kNone = 0xFFFF;
constexpr int kNotReported = 0xFFFE;
constexpr int kKeyCount = 16;
constexpr int kModeCount = 3;
constexpr int kLastVolume = 15;

bool Offered(int mask, int bit)
{
    return (mask & (1 << bit)) != 0;
}

}  // namespace

std::optional<int> StepIndex(int current, int count, Direction direction)
{
    if (current == kNone)
        return std::nullopt;
    if (current == kNotReported)
        return 1;
    // A current value beyond the count also wraps: with 5 entries, 7 goes Up to 1 and Down to 5.
    if (direction == Direction::kUp)
        return current < count ? current + 1 : 1;
    return current > 1 && current <= count ? current - 1 : count;
}

std::optional<int> StepTalkgroup(int current, int count, Direction direction)
{
    if (current == kNone || count == 0)
        return std::nullopt;
    if (current == kNotReported || current == 0)
        return 1;
    if (direction == Direction::kUp)
        return current + 1 <= count ? current + 1 : 1;
    return current - 1 >= 1 ? current - 1 : count;
}

std::optional<int> StepKey(int selected, int keyMask, Direction direction)
{
    // Bits above 15 are dropped first, so a mask holding only such bits counts as having no key.
    keyMask &= (1 << kKeyCount) - 1;
    if (selected == kNone || keyMask == 0)
        return std::nullopt;
    int lowest = -1;
    int highest = -1;
    for (int key = 0; key < kKeyCount; ++key) {
        if (!Offered(keyMask, key))
            continue;
        if (lowest < 0)
            lowest = key;
        highest = key;
    }
    if (selected == kNotReported)
        return lowest;
    if (direction == Direction::kUp) {
        for (int key = selected + 1; key < kKeyCount; ++key) {
            // The test for key >= 0 keeps a negative selection from becoming a negative shift
            // count.
            if (key >= 0 && Offered(keyMask, key))
                return key;
        }
        return lowest;
    }
    // Starts at key 15 at the highest, even for a larger selection. With mask 0x12 (keys 1 and 4),
    // Down from 1 finds nothing lower and returns 4.
    for (int key = std::min(selected, kKeyCount) - 1; key >= 0; --key) {
        if (Offered(keyMask, key))
            return key;
    }
    return highest;
}

std::optional<int> StepEncryptionMode(int mode, int offered, Direction direction)
{
    offered &= (1 << kModeCount) - 1;
    if (mode == kNone || offered == 0)
        return std::nullopt;
    if (mode == kNotReported) {
        for (int first = 0; first < kModeCount; ++first) {
            if (Offered(offered, first))
                return first;
        }
    }
    if (mode < 0 || mode >= kModeCount)
        return 0;
    // Adding 2 modulo 3 steps back by one without going negative: Down from 0 gives 2.
    const int step = direction == Direction::kUp ? 1 : kModeCount - 1;
    for (int next = (mode + step) % kModeCount; next != mode; next = (next + step) % kModeCount) {
        if (Offered(offered, next))
            return next;
    }
    return mode;
}

int StepVolume(int volume, Direction direction)
{
    return direction == Direction::kUp ? std::min(volume + 1, kLastVolume) : std::max(volume - 1, 0);
}

}  // namespace channel_steps
