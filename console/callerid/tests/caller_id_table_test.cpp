// The working table's index: after any mix of changes, a look-up through it finds the row a pass
// over the table finds, with the letter case, trailing blanks and channel rules of that pass.
#include "console/callerid/caller_id_table.h"
#include "support/stdstringx.h"
#include "testing/fuzz_seed.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace caller_id_table_test {

namespace {

// What a pass over the rows finds: the first row in the table's order whose trimmed ID and Type
// equal the texts in lower case, on the channel (the column's 16-bit value) or on any.
std::size_t Scan(const CallerIDTable& table, const std::string& lowerId, const std::string& lowerType,
                 std::int32_t channel)
{
    const std::vector<CallerIDRecord>& rows = table.Rows();
    for (std::size_t position = 0; position < rows.size(); ++position) {
        const CallerIDRecord& row = rows[position];
        const std::int32_t rowChannel = static_cast<std::int16_t>(row.channel);
        if (CallerIdLowerCase(trim_right(row.id)) == lowerId && CallerIdLowerCase(trim_right(row.type)) == lowerType &&
            (rowChannel == channel || rowChannel == CallerIDRecord::kAnyChannel))
            return position;
    }
    return CallerIDTable::npos;
}

// Texts drawn from few letters, in both cases (Windows-1252 capitals among them) and with trailing
// blanks, so that many rows share an ID and Type in some letter case.
class RandomEntries {
public:
    explicit RandomEntries(std::uint64_t seed) : m_random(seed) {}

    std::string Id()
    {
        static const std::vector<std::string> pieces{"a", "A", "1", "\xC3\x89", "\xC3\xA9", "\xC5\x92", "\xC5\x93",
                                                     "\xC5\xB8", "\xC3\xBF", "-"};
        std::string id;
        const int length = 1 + Below(3);
        for (int i = 0; i < length; ++i)
            id += pieces[static_cast<std::size_t>(Below(static_cast<int>(pieces.size())))];
        if (Below(6) == 0)
            id += std::string(static_cast<std::size_t>(1 + Below(2)), ' ');
        return id;
    }
    std::string Type()
    {
        static const std::vector<std::string> types{"Zef Unit", "ZEF UNIT", "zef unit ", "Mobile", "MOBILE", "DTMF"};
        return types[static_cast<std::size_t>(Below(static_cast<int>(types.size())))];
    }
    // Channels as stored: any, a few consoles' channels, and values whose 16-bit form is another.
    std::int32_t Channel()
    {
        static const std::vector<std::int32_t> channels{CallerIDRecord::kAnyChannel, 0, 1, 2, 3, 65537, 65535, -2};
        return channels[static_cast<std::size_t>(Below(static_cast<int>(channels.size())))];
    }
    CallerIDRecord Entry()
    {
        CallerIDRecord entry;
        entry.alias = "A" + std::to_string(++m_made);
        entry.type = Type();
        entry.id = Id();
        entry.channel = Channel();
        entry.recordId = m_made;
        return entry;
    }
    int Below(int limit) { return static_cast<int>(m_random() % static_cast<std::uint64_t>(limit)); }

private:
    std::mt19937_64 m_random;
    int m_made = 0;
};

TEST(CallerIdTableIndex, FindsWhatAPassOverTheTableFindsThroughEveryKindOfChange)
{
    const std::uint64_t seed = test_util::FuzzSeed(168);
    SCOPED_TRACE("QVS_FUZZ_SEED=" + std::to_string(seed));
    RandomEntries random(seed);
    CallerIDTable table;
    for (int i = 0; i < 300; ++i)
        AppendCallerIDRow(table, random.Entry());

    int hits = 0;
    int lookups = 0;
    for (int step = 0; step < 6000; ++step) {
        const int kind = random.Below(20);
        const std::size_t count = table.RecordCount();
        const std::size_t some = count == 0 ? 0 : static_cast<std::size_t>(random.Below(static_cast<int>(count)));
        if (kind == 0) {
            AppendCallerIDRow(table, random.Entry());
        } else if (kind == 1 && count > 0) {
            ASSERT_TRUE(table.Move(some));
            WriteCallerIDRow(table, random.Entry());
        } else if (kind == 2 && count > 0) {
            ASSERT_TRUE(table.Move(some));
            table.DeleteCurrent();
        } else if (kind == 3) {
            // Put back as a failed save does: raw channel values, untrimmed texts.
            table.Insert(some, random.Entry());
        } else if (kind == 4 && random.Below(10) == 0) {
            table.Sort(random.Below(2) == 0 ? CallerIDTable::SortOrder::channelTypeId
                                            : CallerIDTable::SortOrder::typeIdChannel);
        } else if (kind == 5 && random.Below(200) == 0) {
            table.Clear();
        } else if (kind == 6 && random.Below(50) == 0) {
            CallerIDTable moved = std::move(table);
            table = std::move(moved);
        } else {
            const std::string id = CallerIdLowerCase(random.Id());
            const std::string type = CallerIdLowerCase(random.Type());
            const std::int32_t channel = random.Channel();
            const std::size_t expected = Scan(table, id, type, channel);
            ASSERT_EQ(table.FindFirst(id, type, channel), expected) << "step " << step << " [" << id << "] [" << type
                                                                    << "] " << channel;
            hits += expected != CallerIDTable::npos;
            ++lookups;
        }
        if (step % 500 == 0) {
            // Every row's own ID and Type find the first row like it.
            for (const CallerIDRecord& row : table.Rows()) {
                const std::string id = CallerIdLowerCase(trim_right(row.id));
                const std::string type = CallerIdLowerCase(trim_right(row.type));
                const std::int32_t channel = static_cast<std::int16_t>(row.channel);
                ASSERT_EQ(table.FindFirst(id, type, channel), Scan(table, id, type, channel)) << "step " << step;
            }
        }
    }
    // The random look-ups found rows often enough, and missed often enough, to mean something.
    EXPECT_GT(hits, lookups / 10);
    EXPECT_LT(hits, lookups * 9 / 10);
}

}  // namespace

}  // namespace caller_id_table_test
