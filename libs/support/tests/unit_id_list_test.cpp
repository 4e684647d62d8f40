#include "support/unit_id_list.h"

#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <vector>

namespace unit_id_list_test {

namespace {

using Entries = std::vector<unit_id_list::entry>;

Entries entries_of(const unit_id_list& list)
{
    Entries all;
    for (std::size_t i = 0; i < list.size(); ++i)
        all.push_back(list.at(i));
    return all;
}

class UnitIdList : public ::testing::Test {
protected:
    void SetUp() override { UnitIdListMax_G = 4; }
    void TearDown() override { UnitIdListMax_G = 4; }
    unit_id_list m_list;
};

TEST_F(UnitIdList, NewestFirstWithoutRepeats)
{
    m_list.add("A", "x");
    m_list.add("B", "y");
    m_list.add("A", "x");
    EXPECT_EQ(entries_of(m_list), (Entries{{"A", "x"}, {"B", "y"}}));
    m_list.add("A", "x");
    EXPECT_EQ(entries_of(m_list), (Entries{{"A", "x"}, {"B", "y"}}));
    m_list.add("A", "z");  // the same ID with another alias is another entry
    EXPECT_EQ(entries_of(m_list), (Entries{{"A", "z"}, {"A", "x"}, {"B", "y"}}));
    m_list.add("a", "z");  // compared case by case
    EXPECT_EQ(m_list.size(), 4u);
    m_list.clear();
    EXPECT_EQ(m_list.size(), 0u);
}

TEST_F(UnitIdList, BoundedByTheProcessWideMaximum)
{
    for (const char* id : {"1", "2", "3", "4", "5"})
        m_list.add(id, "");
    EXPECT_EQ(entries_of(m_list), (Entries{{"5", ""}, {"4", ""}, {"3", ""}, {"2", ""}}));

    UnitIdListMax_G = 2;
    test_util::LogCapture log;
    EXPECT_EQ(m_list.size(), 2u) << "lowering the maximum shows at once";
    EXPECT_EQ(m_list.at(3), unit_id_list::entry()) << "held, but beyond the maximum";
    EXPECT_TRUE(log.texts().empty());
    EXPECT_EQ(m_list.at(4), unit_id_list::entry());
    EXPECT_EQ(log.texts(), std::vector<std::string>{"Assertion failure: (index < m_entries.size())"});

    m_list.add("6", "");
    UnitIdListMax_G = 4;
    EXPECT_EQ(entries_of(m_list), (Entries{{"6", ""}, {"5", ""}})) << "the add dropped the rest";

    UnitIdListMax_G = 0;
    m_list.add("7", "");
    EXPECT_EQ(m_list.size(), 0u);
}

}  // namespace

}  // namespace unit_id_list_test
