// The Aliases page's rules: the default names beside the aliases, which entries
// are listed and editable, and the cleaning of a typed alias.
#include "console/channel/channel_alias_rules.h"
#include "console/channel/channel_strings.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/console_strings.h"
#include "testing/log_capture.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace channel_alias_rules_test {

namespace {

using namespace channel_aliases;

// GoogleTest builds a new fixture object for each test, so both string tables are loaded before
// any default name is asked for.
class AliasRulesTest : public ::testing::Test {
protected:
    AliasRulesTest()
    {
        LoadConsoleStrings();
        LoadChannelStrings();
    }
};

TEST_F(AliasRulesTest, DefaultNames)
{
    struct Case {
        int tab, index, model, siteMode;
        const char* name;
    };
    // Indexes count from 0 and the names from 1, so frequency index 2 is "Frequency 3". Button
    // names depend on the model as well, and site names on the site mode: index 1 has three
    // different answers below.
    const Case cases[] = {
        {kFrequencyTab, 2, 0, 0, "Frequency 3"},
        {kButtonsTab, 0, 1, 0, "Button C"},
        {kButtonsTab, 7, 1, 0, "Button K"}, // model 1 has no J
        {kButtonsTab, 0, 0, 0, "Button A"},
        {kIndicatorsTab, 5, 0, 0, "Button F"},
        {kIndicatorsTab, 0, 1, 0, "Button D"},
        {kIndicatorsTab, 0, 3, 0, ""}, // model 3 has no text indicators
        {kKeyTab, 3, 0, 0, "CKR 4"},
        {kSiteTab, 0, 0, SITE_MODE_MULTI_SITE, "Main Site"},
        {kSiteTab, 1, 0, SITE_MODE_MAIN_STANDBY, "Standby Site"},
        {kSiteTab, 1, 0, SITE_MODE_INTERFACE_PER_SITE, "Alternate site"},
        {kSiteTab, 2, 0, SITE_MODE_MULTI_SITE, "Standby 2"},
        {kSiteTab, 1, 0, SITE_MODE_SINGLE, ""},
        {kTalkgroupTab, 1, 0, 0, "Talkgroup 2"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultAliasName(c.tab, c.index, c.model, c.siteMode), c.name)
            << "tab " << c.tab << " index " << c.index << " model " << c.model << " mode " << c.siteMode;

    // Created after the loop, so that the single entry expected comes from the call with kind 6,
    // one past the talkgroup tab.
    test_util::LogCapture log;
    EXPECT_EQ(DefaultAliasName(6, 0, 0, 0), "");
    EXPECT_EQ(log.texts().size(), 1U) << "an unknown kind is logged";
}

TEST_F(AliasRulesTest, WhatIsListedAndWhatMayBeEdited)
{
    // Only the keys of the mask are listed; other tabs list everything.
    EXPECT_TRUE(IsAliasListed(kKeyTab, 0, 0x0005));
    // The index is a bit number: 0x0005 has bits 0 and 2, so index 1 is left out, and 0x8000 below
    // is bit 15 alone.
    EXPECT_FALSE(IsAliasListed(kKeyTab, 1, 0x0005));
    EXPECT_TRUE(IsAliasListed(kKeyTab, 2, 0x0005));
    EXPECT_TRUE(IsAliasListed(kKeyTab, 15, 0x8000));
    EXPECT_TRUE(IsAliasListed(kFrequencyTab, 1, 0));

    struct Case {
        int tab, count, keyMask;
        bool enabled;
    };
    // One frequency or one site is not enough to edit, while one talkgroup is. For the keys the
    // mask decides and not the count: 16 keys with an empty mask stay disabled.
    const Case cases[] = {
        {kFrequencyTab, 0, 0, false},
        {kFrequencyTab, 1, 0, false},
        {kFrequencyTab, 2, 0, true},
        {kTalkgroupTab, 1, 0, true},
        {kTalkgroupTab, 0, 0, false},
        {kSiteTab, 1, 0, false},
        {kKeyTab, 16, 0, false},
        {kKeyTab, 16, 0x0005, true},
        {kIndicatorsTab, 6, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAliasListEnabled(c.tab, c.count, c.keyMask), c.enabled)
            << "tab " << c.tab << " count " << c.count << " mask " << c.keyMask;
}

TEST_F(AliasRulesTest, TypedAliasesAreCleaned)
{
    struct Case {
        const char* typed;
        int tab;
        const char* text;
        bool removed, accepted;
    };
    // The flags are independent: "&&&" is reported as removed and still refused, blanks are
    // refused without a report. Length is judged after the cleaning, so 19 typed characters that
    // shrink to 16 are accepted, while 17 clean ones are refused but returned uncut. "& Harbour"
    // shows that blanks are trimmed after the removal, which exposes one.
    const Case cases[] = {
        {"R&D 2", kFrequencyTab, "RD 2", true, true},
        {"x:y", kIndicatorsTab, "XY", true, true},
        {"a?b", kFrequencyTab, "a?b", false, true}, // only the indicators refuse file characters
        {"a?b", kIndicatorsTab, "AB", true, true},
        {"/\\:*?\"<>|", kIndicatorsTab, "", true, false},
        {"   ", kFrequencyTab, "", false, false},
        {"  Harbour ", kButtonsTab, "Harbour", false, true},
        {"&&&", kTalkgroupTab, "", true, false},
        {"abc", kIndicatorsTab, "ABC", false, true},
        {"0123456789abcdef", kSiteTab, "0123456789abcdef", false, true},
        {"0123456789abcdefg", kSiteTab, "0123456789abcdefg", false, false},
        {" 0123456789&abcdef ", kKeyTab, "0123456789abcdef", true, true},
        {"& Harbour", kFrequencyTab, "Harbour", true, true},
        {"&  &", kFrequencyTab, "", true, false},
    };
    for (const Case& c : cases) {
        const CleanedAlias cleaned = CleanAlias(QString::fromUtf8(c.typed), c.tab);
        EXPECT_EQ(cleaned.text.toStdString(), c.text) << c.typed << " on tab " << c.tab;
        EXPECT_EQ(cleaned.removed, c.removed) << c.typed << " on tab " << c.tab;
        EXPECT_EQ(cleaned.accepted, c.accepted) << c.typed << " on tab " << c.tab;
    }
    // The limit of three is the edit box's own; CleanAlias accepts longer indicator texts, as the
    // random test's check against kMaxAliasLength shows.
    EXPECT_EQ(AliasEditLimit(kIndicatorsTab), 3);
    for (int tab : {kFrequencyTab, kButtonsTab, kKeyTab, kSiteTab, kTalkgroupTab})
        EXPECT_EQ(AliasEditLimit(tab), 16) << tab;
}

TEST_F(AliasRulesTest, RandomTextsNeverKeepWhatTheTabRefuses)
{
    const QString alphabet = QString::fromUtf8("aZz09 &/\\:*?\"<>|-_.,éÉäßøÿ\t");
    const QString refusedOnIndicators = QStringLiteral("&/\\:*?\"<>|");
    // A fixed seed, so that a failing text comes up again on the next run.
    std::mt19937 random(86);
    // Up to 24 characters, so that some texts stay over the 16 allowed even after the cleaning,
    // and 0 covers empty input.
    std::uniform_int_distribution<int> length(0, 24);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
    std::uniform_int_distribution<int> tabs(0, kTabCount - 1);
    for (int round = 0; round < 5000; ++round) {
        QString typed;
        for (int n = length(random); n > 0; --n)
            typed.append(alphabet.at(pick(random)));
        // Even rounds go to the indicators, which refuse the most characters; odd rounds take a
        // random tab, which may be the indicators again.
        const int tab = round % 2 == 0 ? kIndicatorsTab : tabs(random);
        const CleanedAlias cleaned = CleanAlias(typed, tab);
        // The conditional yields a temporary QString, and binding it to a const reference keeps it
        // alive for the rest of the round.
        const QString& refused = tab == kIndicatorsTab ? refusedOnIndicators : QStringLiteral("&");
        bool hadRefused = false;
        for (const QChar c : typed)
            hadRefused = hadRefused || refused.contains(c);
        // Trimmed blanks do not count as a removal, only refused characters do.
        EXPECT_EQ(cleaned.removed, hadRefused) << typed.toStdString();
        for (const QChar c : cleaned.text) {
            EXPECT_FALSE(refused.contains(c)) << typed.toStdString() << " on tab " << tab;
            // A letter such as ß is lower case but has no single capital, so QChar::toUpper
            // returns it unchanged and it may stay.
            if (tab == kIndicatorsTab)
                EXPECT_FALSE(c.isLower() && c.toUpper() != c) << typed.toStdString();
        }
        EXPECT_EQ(cleaned.accepted, !cleaned.text.isEmpty() && cleaned.text.size() <= kMaxAliasLength)
            << typed.toStdString();
        // Nothing but blanks, or blanks at an end, is never taken, whatever the
        // removal exposed.
        EXPECT_EQ(cleaned.text, cleaned.text.trimmed()) << typed.toStdString();
    }
}

} // namespace

}  // namespace channel_alias_rules_test
