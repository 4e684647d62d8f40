/*
 * Reads and picks default pool names, lists the lines a pool holds and compares two copies of a
 * pool. The functions work on their arguments alone and keep nothing between calls. The listing
 * and the comparison put member bytes through the same test, so both agree on which slots are
 * empty.
 */
#include "zorm/editors/line_pool_rules.h"

#include "zorm/editors/common/default_names.h"
#include "zorm/editors/common/name_rules.h"

namespace {

int MemberLine(std::uint8_t member)
{
    return member < DbLine::MAX_NUM_LINES ? member : -1;
}

}  // namespace

std::optional<int> PoolDefaultNumber(const std::string& name, const std::string& prefix)
{
    return ExactDefaultNumber(name, prefix, kPoolDefaultNumbers, DefaultNameBlanks::Trailing);
}

std::optional<std::string> DefaultPoolName(const DbEArray<DbLinePool>& pools, const std::string& prefix)
{
    std::vector<std::string> names;
    // Undefined entries are skipped, so a number that only such an entry's name holds can be given
    // out again.
    for (std::uint32_t i = 0; i < pools.GetNumOfObjs(); ++i)
        if (pools[i].m_bIsDefined)
            names.push_back(TrimmedName(pools[i].m_strName.GetCString()));
    const std::optional<int> number =
        NextExactDefaultNumber(names, prefix, kPoolDefaultNumbers, DefaultNameBlanks::Trailing);
    if (!number)
        return std::nullopt;
    return prefix + std::to_string(*number);
}

std::vector<int> PoolMemberLines(const DbLinePool& pool)
{
    std::vector<int> lines;
    for (const std::uint8_t member : pool.m_abyMembers)
        if (MemberLine(member) >= 0)
            lines.push_back(member);
    return lines;
}

std::vector<PoolChange> ComparePools(const DbLinePool& stored, const DbLinePool& edited)
{
    std::vector<PoolChange> changes;
    if (TrimmedName(stored.m_strName.GetCString()) != TrimmedName(edited.m_strName.GetCString()))
        changes.push_back({PoolChangeKind::Name});
    if (stored.m_bExclusive != edited.m_bExclusive)
        changes.push_back({PoolChangeKind::Exclusive});
    for (std::size_t k = 0; k < DbLinePool::kNumMembers; ++k) {
        if (stored.m_abyMembers[k] == edited.m_abyMembers[k])
            continue;
        const int oldLine = MemberLine(stored.m_abyMembers[k]);
        const int newLine = MemberLine(edited.m_abyMembers[k]);
        // The new line is tested first: 5 to 255 is a removal, 255 to 5 an addition, 5 to 9 a
        // replacement.
        const PoolChangeKind kind = newLine < 0   ? PoolChangeKind::MemberRemoved
                                    : oldLine < 0 ? PoolChangeKind::MemberAdded
                                                  : PoolChangeKind::MemberReplaced;
        changes.push_back({kind, static_cast<int>(k), oldLine, newLine});
    }
    return changes;
}
