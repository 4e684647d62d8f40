// The page format rules apart from the windows: the default names and the fields of each type
// agreeing with the record's own layout.
#include "zorm/editors/page_format_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace page_format_rules_test {

namespace {

TEST(PageFormatRules, TheDefaultNameTakesTheSmallestNumberNoRowUses)
{
    struct Case {
        std::vector<std::string> names;
        std::string expected;
    };
    const Case cases[] = {
        {{}, "PFrmt1"},
        {{"PFrmt3", "Alpha"}, "PFrmt1"},
        {{"PFrmt1", "PFrmt 2"}, "PFrmt3"},
        {{"PFrmt2", "PFrmt1"}, "PFrmt3"},
        {{"PFrmt2"}, "PFrmt1"},
        {{"PFrmt1x", "XPFrmt2"}, "PFrmt2"},  // reading stops at the first other character
    };
    for (const Case& c : cases)
        EXPECT_EQ(PageFormatDefaultName(c.names, "PFrmt"), c.expected) << testing::PrintToString(c.names);
}

TEST(PageFormatRules, EveryFieldOfATypeTravelsWithTheRecordsCopyAndComparison)
{
    const PageField all[] = {PageField::CodePlan,   PageField::FirstTone,        PageField::SecondTone,
                             PageField::Intertone,  PageField::GroupCall,        PageField::Preamble,
                             PageField::PreambleDuration, PageField::GapDelay,   PageField::ToneDuration,
                             PageField::XToneGap,   PageField::Frequency,        PageField::Header,
                             PageField::PulseOn,    PageField::PulseOff,         PageField::Interdigit,
                             PageField::Trailer,    PageField::CallKind,         PageField::Flag,
                             PageField::Multiplier};
    for (const PageFormatTypeInfo& info : PageFormatTypes()) {
        SCOPED_TRACE(info.text);
        const int type = info.type;
        // The selection of Quorvex and Pelmo 25 decides which bytes follow it.
        const int kind = type == DbPageFormat::kTypeQuorvex ? kCallKindRemoteMonitor : kCallKindCallAlert;
        DbPageFormat source;
        ApplyTypeDefaults(source, type);
        int value = 1;
        for (const PageField field : all) {
            if (!HasField(type, field))
                continue;
            WriteField(source, type, field, field == PageField::CallKind ? kind : ++value);
        }
        DbPageFormat target;
        target.m_abyParams.fill(0xEE);
        target = source;
        EXPECT_EQ(target, source);
        for (const PageField field : all)
            EXPECT_EQ(ReadField(target, type, field), ReadField(source, type, field)) << static_cast<int>(field);
        // A field of the type that differs makes the records differ.
        for (const PageField field : all) {
            if (!HasField(type, field) || field == PageField::CallKind)
                continue;
            DbPageFormat changed = source;
            WriteField(changed, type, field, ReadField(source, type, field) + 1);
            EXPECT_NE(changed, source) << static_cast<int>(field);
        }
    }
}

TEST(PageFormatRules, TheTypesListedInTheirOrderWithTheirPages)
{
    std::vector<int> order;
    for (const PageFormatTypeInfo& info : PageFormatTypes())
        order.push_back(info.type);
    EXPECT_EQ(order, (std::vector<int>{12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 0}));
    EXPECT_EQ(PageOfType(9), PageFormatPage::Pulse);
    EXPECT_EQ(PageOfType(11), PageFormatPage::Quorvex);
    EXPECT_EQ(PageOfType(5), PageFormatPage::Tone);
    EXPECT_EQ(PageOfType(13), PageFormatPage::General);
    EXPECT_EQ(PageOfType(200), PageFormatPage::General) << "a type no page takes";
    EXPECT_EQ(PageFormatTypeText(6), "Nec 6 Tone");
}

}  // namespace

}  // namespace page_format_rules_test
