/*
 * Keeps pairs of channel ends in two stores: a list of announced pairs and a set of packed keys
 * that answers the queries. AddEntry fills only the list, so a listed pair counts as busy after
 * RebuildMatrix has copied it into the set. SetCrossBusy and ClearCrossBusy change only the set,
 * and a later rebuild discards what they did.
 */
#include "console/messages/cross_busy_info.h"

#include "support/syserrx.h"

CrossBusyInfo* p_cCrossBusyInfo_G = nullptr;

bool CrossBusyInfo::InRange(int channelA, int indexA, int channelB, int indexB)
{
    const auto channel = [](int value) { return value >= 0 && value < 128; };
    const auto index = [](int value) { return value >= 0 && value < 255; };
    return channel(channelA) && index(indexA) && channel(channelB) && index(indexB);
}

std::uint32_t CrossBusyInfo::Key(int channelA, int indexA, int channelB, int indexB)
{
    // The fields fill 30 bits without overlap, provided InRange has passed. Ends (1, 2) and (3, 4)
    // give 8388608 + 65536 + 768 + 4 = 8454916.
    return static_cast<std::uint32_t>(channelA) << 23 | static_cast<std::uint32_t>(indexA) << 15 |
           static_cast<std::uint32_t>(channelB) << 8 | static_cast<std::uint32_t>(indexB);
}

void CrossBusyInfo::AddEntry(int channelA, int indexA, int channelB, int indexB)
{
    if (!InRange(channelA, indexA, channelB, indexB) || m_entries.size() >= kMostEntries) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    m_entries.push_back({static_cast<std::uint8_t>(channelA), static_cast<std::uint8_t>(indexA),
                         static_cast<std::uint8_t>(channelB), static_cast<std::uint8_t>(indexB)});
}

void CrossBusyInfo::SetCrossBusy(int channelA, int indexA, int channelB, int indexB)
{
    if (!InRange(channelA, indexA, channelB, indexB)) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    const std::uint32_t forward = Key(channelA, indexA, channelB, indexB);
    const std::uint32_t backward = Key(channelB, indexB, channelA, indexA);
    // Only new keys count, so setting a pair again works even when the table is full. A pair of
    // two equal ends has one key, not two.
    const std::size_t added = (m_set.count(forward) ? 0 : 1) + (m_set.count(backward) || forward == backward ? 0 : 1);
    // The table is bounded as the list is.
    if (m_set.size() + added > kMostSetPairs) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    m_set.insert(forward);
    m_set.insert(backward);
}

void CrossBusyInfo::ClearCrossBusy(int channelA, int indexA, int channelB, int indexB)
{
    if (!InRange(channelA, indexA, channelB, indexB)) {
        SYSERR_PRINT(4, "%s", "");
        return;
    }
    m_set.erase(Key(channelA, indexA, channelB, indexB));
    m_set.erase(Key(channelB, indexB, channelA, indexA));
}

bool CrossBusyInfo::IsCrossBusy(int channelA, int indexA, int channelB, int indexB) const
{
    return InRange(channelA, indexA, channelB, indexB) && m_set.count(Key(channelA, indexA, channelB, indexB)) != 0;
}

void CrossBusyInfo::RebuildMatrix()
{
    m_set.clear();
    for (const auto& entry : m_entries)
        SetCrossBusy(entry[0], entry[1], entry[2], entry[3]);
}
