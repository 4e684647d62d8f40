// The channel record's names and texts: default aliases of frequencies, control-head buttons,
// short buttons, keys and talkgroups, the site names, the talkgroup display with its temporary
// status text, the soft-key labels and the interface type texts.
#include "console/resources/channel_object_dbase.h"

#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/console_strings.h"
#include "console/services/resource_string_ids.h"
#include "support/stdstringx.h"
#include "support/syserrx.h"

#include <algorithm>

namespace {

constexpr const char* kLogSource = "ChanDb";
// Each key owns one bit of an interface's m_keyMask, so the key aliases cover bits 0 to 15.
constexpr int kKeyCount = 16;
constexpr int kShortButtons = 6;
constexpr int kSoftKeyLabels = 5;
// Update kind that redraws a channel control's display texts.
constexpr int kUpdateDisplayTexts = 58;

// Buttons of each radio model's control head.
int ModelButtonCount(int model)
{
    // A model outside 0 to 4 counts as having no buttons, so tables sized from this come out
    // empty.
    static constexpr int kCounts[] = {18, 11, 9, 6, 5};
    return model >= 0 && model < 5 ? kCounts[model] : 0;
}

bool ModelHasShortButtons(int model)
{
    return model >= 0 && model <= 2;
}

// The first control-head key code of a model's short buttons, or -1.
int FirstShortButtonKey(int model)
{
    if (model == 0)
        return 25;
    return model == 1 || model == 2 ? 28 : -1;
}

// The letter of a model's short button: A to F on model 0, D to I on models 1 and 2; -1 for none.
int ShortButtonLetter(int model, int button)
{
    if (button < 0 || button >= kShortButtons || !ModelHasShortButtons(model))
        return -1;
    // The offset starts models 1 and 2 at D: button 2 gives 2, the letter C, on model 0 but 5, the
    // letter F, on model 1.
    return model == 0 ? button : button + 3;
}

}  // namespace

void ChannelObjectDbase::SetSiteTalkgroupAliases(int site, const Texts& aliases)
{
    Interface* data = GetSiteInterface(site);
    if (!syserr_detail::check(data != nullptr, kLogSource, __LINE__, "Assertion failure: %s",
                              "siteIndex < m_cAllSitesInterfaces.GetSize()"))
        return;
    data->m_talkgroupAliases = aliases;
    const int inUse = m_siteMode == SITE_MODE_SINGLE ? 0 : m_currentSite;
    if (static_cast<int>(static_cast<std::uint8_t>(site)) == inUse) {
        // The text is rebuilt before the redraw is requested, so the new alias is in place by
        // then; passing 0 leaves a running temporary display alone.
        UpdateTalkgroupDisplay(0);
        ConsoleServices::Shell().UpdatePageObjects(GetIndex(), KIND_CHANNEL, kUpdateDisplayTexts, -1);
    }
}

int ChannelObjectDbase::GetButtonCount(int site) const
{
    const Interface* data = SiteData(site);
    return data && data->m_interfaceType == INTERFACE_MOBILE ? ModelButtonCount(data->m_radioModel) : 0;
}

int ChannelObjectDbase::GetShortButtonCount(int site) const
{
    const Interface* data = SiteData(site);
    return data && data->m_interfaceType == INTERFACE_MOBILE && ModelHasShortButtons(data->m_radioModel)
               ? kShortButtons
               : 0;
}

int ChannelObjectDbase::GetKeyAliasCount(int site) const
{
    const Interface* data = SiteData(site);
    return data && data->m_interfaceType == INTERFACE_CONVENTIONAL_DIGITAL ? kKeyCount : 0;
}

int ChannelObjectDbase::GetShortButtonIndex(int site, int keyCode) const
{
    const Interface* data = SiteData(site);
    if (!data || data->m_interfaceType != INTERFACE_MOBILE)
        return -1;
    // Turns a key code into a zero-based button: on model 1 key 30 gives 30 - 28 = 2, while on
    // model 0 key 31 gives 6 and is refused.
    const int first = FirstShortButtonKey(data->m_radioModel);
    if (first < 0 || keyCode - first < 0 || keyCode - first >= kShortButtons)
        return -1;
    const int button = keyCode - first;
    // The alias table has its own size, set in ResetMobileAliases, so a button the model has could
    // still lie beyond it. Refusing it here lets GetShortButtonAlias index the table without a
    // check of its own.
    if (!syserr_detail::check(static_cast<std::size_t>(button) < data->m_shortButtonAliases.size(), kLogSource,
                              __LINE__, "%s", ""))
        return -1;
    return button;
}

std::string ChannelObjectDbase::GetShortButtonAlias(int site, int keyCode) const
{
    const int button = GetShortButtonIndex(site, keyCode);
    return button < 0 ? std::string() : GetSiteInterface(site)->m_shortButtonAliases[static_cast<std::size_t>(button)];
}

std::string ChannelObjectDbase::GetCurrentShortButtonAlias(int keyCode) const
{
    return GetShortButtonAlias(GetCurrentInterfaceSite(), keyCode);
}

std::string ChannelObjectDbase::GetDefaultButtonAlias(int model, int button)
{
    // This bound also keeps the lookup below within kLetters, whose 11 entries match the 11
    // buttons of model 1. An unknown model has no buttons and leaves here.
    if (button < 0 || button >= ModelButtonCount(model))
        return {};
    switch (model) {
    case 1: {
        // C to N without J.
        static constexpr int kLetters[] = {2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13};
        // The letter strings have consecutive ids from A, so the table holds offsets: button 7
        // reads 10 and gets K, with 9 for J left out.
        return ConsoleString(resource_strings::kButtonLetter + static_cast<unsigned>(kLetters[button]));
    }
    case 4:
        switch (button) {
        case 0: return ConsoleString(resource_strings::kOrangeButton);
        case 1: return ConsoleString(resource_strings::kMicNoDot);
        case 2:
        // Buttons 2 and 3 share one format and insert the numbers 1 and 2.
        case 3: return FormatWithInserts(ConsoleString(resource_strings::kMicDots), {button - 1});
        default: return ConsoleString(resource_strings::kDataFeature);
        }
    default:
        return ConsoleString(resource_strings::kButtonLetter + static_cast<unsigned>(button));
    }
}

std::string ChannelObjectDbase::GetDefaultShortButtonAlias(int model, int button)
{
    const int letter = ShortButtonLetter(model, button);
    return letter < 0 ? std::string() : ConsoleString(resource_strings::kShortButtonLetter + static_cast<unsigned>(letter));
}

std::string ChannelObjectDbase::GetShortButtonName(int model, int button)
{
    // Picks the letter as GetDefaultShortButtonAlias does but reads the block of strings that also
    // serves the control-head buttons.
    const int letter = ShortButtonLetter(model, button);
    return letter < 0 ? std::string() : ConsoleString(resource_strings::kButtonLetter + static_cast<unsigned>(letter));
}

void ChannelObjectDbase::FillDefaultAliases(Texts& aliases, int count, const std::string& format)
{
    // Only entries beyond the former size get a default, so existing aliases survive when the
    // count grows, and the tail is dropped when it shrinks. Going from 3 to 5 entries fills
    // indices 3 and 4 with the numbers 4 and 5. A caller that wants every entry at its default
    // must empty the table first, as ResetSiteAliases does.
    const std::size_t former = aliases.size();
    aliases.resize(static_cast<std::size_t>(std::max(count, 0)));
    for (std::size_t entry = former; entry < aliases.size(); ++entry)
        aliases[entry] = FormatWithNumber(format, static_cast<long long>(entry) + 1);
}

void ChannelObjectDbase::ResetFrequencyAliases(int site)
{
    if (Interface* data = SiteData(site))
        FillDefaultAliases(data->m_frequencyAliases, data->m_frequencyCount, ConsoleString(resource_strings::kFrequencyAlias));
}

void ChannelObjectDbase::ResetTalkgroupAliases(int site)
{
    if (Interface* data = SiteData(site))
        FillDefaultAliases(data->m_talkgroupAliases, data->m_talkgroupCount, ConsoleString(resource_strings::kTalkgroupAlias));
    // The display is rebuilt from the current interface, whichever site was reset.
    UpdateTalkgroupDisplay(0);
}

void ChannelObjectDbase::ResetKeyAliases(int site)
{
    Interface* data = SiteData(site);
    if (!data)
        return;
    data->m_keyAliases.resize(kKeyCount);
    const std::string format = ConsoleString(resource_strings::kKeyAlias);
    for (int key = 0; key < kKeyCount; ++key) {
        std::string& alias = data->m_keyAliases[static_cast<std::size_t>(key)];
        // A key whose mask bit is clear has a blank alias, and an enabled key keeps a text it
        // already has. Mask 5 has bits 0 and 2 set, so those keys, if empty, get the numbers 1 and
        // 3.
        if (!(data->m_keyMask & (1 << key)))
            alias.clear();
        else if (alias.empty())
            alias = FormatWithNumber(format, key + 1);
    }
}

void ChannelObjectDbase::ResetMobileAliases(int site)
{
    Interface* data = SiteData(site);
    if (!data)
        return;
    const int model = data->m_radioModel;
    // Unlike the frequency and talkgroup tables, both mobile tables are rewritten in full, since
    // their texts depend on the radio model; aliases set earlier are lost.
    data->m_controlHeadButtonAliases.resize(static_cast<std::size_t>(ModelButtonCount(model)));
    for (std::size_t button = 0; button < data->m_controlHeadButtonAliases.size(); ++button)
        data->m_controlHeadButtonAliases[button] = GetDefaultButtonAlias(model, static_cast<int>(button));
    data->m_shortButtonAliases.resize(ModelHasShortButtons(model) ? kShortButtons : 0);
    for (std::size_t button = 0; button < data->m_shortButtonAliases.size(); ++button)
        data->m_shortButtonAliases[button] = GetDefaultShortButtonAlias(model, static_cast<int>(button));
}

void ChannelObjectDbase::ResetSiteAliases(int site)
{
    Interface* data = SiteData(site);
    if (!data)
        return;
    // The fill methods keep entries that are already there, so all tables are emptied first. Those
    // the interface type does not use then stay empty.
    data->m_frequencyAliases.clear();
    data->m_controlHeadButtonAliases.clear();
    data->m_shortButtonAliases.clear();
    data->m_keyAliases.clear();
    data->m_talkgroupAliases.clear();
    switch (data->m_interfaceType) {
    case INTERFACE_CONVENTIONAL_DIGITAL:
        ResetFrequencyAliases(site);
        ResetKeyAliases(site);
        break;
    case INTERFACE_MOBILE:
        ResetMobileAliases(site);
        break;
    case INTERFACE_TRUNKED_DIGITAL:
        ResetTalkgroupAliases(site);
        break;
    default:
        ResetFrequencyAliases(site);
        break;
    }
}

void ChannelObjectDbase::ResetSiteNames(int clear)
{
    if (clear)
        m_siteNames.clear();
    std::size_t old = m_siteNames.size();
    const std::size_t count = static_cast<std::size_t>(std::max(m_siteCount, 0));
    m_siteNames.resize(count);
    // Entry 0 gets the main site's name when the list starts empty or comes down to one site;
    // otherwise its name is kept.
    if (old == 0 || count == 1) {
        if (count > 0)
            m_siteNames[0] = ConsoleString(resource_strings::kMainSite);
        // The loop below must start behind the main site, or it would overwrite entry 0. From an
        // empty list with three sites in multi-site mode, old becomes 1 and sites 1 and 2 get the
        // numbers 1 and 2.
        old = std::max<std::size_t>(old, 1);
    }
    for (std::size_t site = old; site < count; ++site) {
        switch (m_siteMode) {
        case SITE_MODE_MAIN_STANDBY:
            m_siteNames[site] = ConsoleString(resource_strings::kStandbySite);
            break;
        case SITE_MODE_MULTI_SITE:
            m_siteNames[site] = FormatWithNumber(ConsoleString(resource_strings::kNumberedStandby), static_cast<long long>(site));
            break;
        default:
            m_siteNames[site] = ConsoleString(resource_strings::kAlternateSite);
            break;
        }
    }
}

void ChannelObjectDbase::ResetAliasesToDefaults()
{
    ResetSiteNames(1);
    ResetSiteAliases(0);
    // Only this mode goes on to the interfaces of the further sites; in the others the reset of
    // site 0 is all.
    if (m_siteMode == SITE_MODE_INTERFACE_PER_SITE) {
        for (int site = 1; site < m_siteCount; ++site)
            ResetSiteAliases(site);
    }
}

std::string ChannelObjectDbase::GetSoftKeyLabel(int n) const
{
    const std::string& menu = m_softKeyMenuText;
    // The menu text must hold exactly five labels with a caret before each, such as ^A^B^C^D^E;
    // anything else yields an empty label.
    if (n < 0 || n >= kSoftKeyLabels || menu.empty() || menu.front() != '^' ||
        std::count(menu.begin(), menu.end(), '^') != kSoftKeyLabels)
        return {};
    // For n = 2 in ^A^B^C^D^E, start moves from 1 to 3 to 5, where C stands. Five carets and n of
    // at most 4 mean that find cannot fail in the loop. The last label has no caret behind it and
    // runs to the end of the text.
    std::size_t start = 1;
    for (int label = 0; label < n; ++label)
        start = menu.find('^', start) + 1;
    const std::size_t end = menu.find('^', start);
    return menu.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string ChannelObjectDbase::GetInterfaceTypeText(int site) const
{
    const Interface* data = SiteData(site);
    if (!data || data->m_interfaceType < INTERFACE_TONE || data->m_interfaceType > INTERFACE_TRUNKED_DIGITAL)
        return {};
    // The type strings form a run of consecutive ids, and the range check above keeps the sum
    // inside that run.
    std::string text = ConsoleString(resource_strings::kInterfaceType + static_cast<unsigned>(data->m_interfaceType));
    if (data->m_interfaceType == INTERFACE_MOBILE && data->m_radioModel >= 0 && data->m_radioModel <= 4)
        text += " (" + ConsoleString(resource_strings::kRadioModel + static_cast<unsigned>(data->m_radioModel)) + ")";
    return text;
}

std::string ChannelObjectDbase::GetPrivateCallDisplay() const
{
    const std::string id = m_currentInterface->m_privateCallId;
    CallerIdDirectoryService* directory = ConsoleServices::CallerId().Directory();
    if (!directory)
        return id;
    const char* type = m_currentInterface->m_unitIdFormat == 6 ? "Vexa XQNR" : "Vexa VKTS";
    std::string alias;
    return directory->FindAlias(type, id, GetIndex(), alias) ? alias : id;
}

void ChannelObjectDbase::UpdateTalkgroupDisplay(int clear)
{
    const Interface& data = *m_currentInterface;
    // Starts from the text now shown, so a state that neither branch handles leaves it unchanged,
    // for example call state 0 while m_unitIdDisplayActive is set.
    std::string text = m_displayText;
    m_talkgroupFlagShown = 0;
    if (data.m_callState == 0 && m_unitIdDisplayActive == 0) {
        if (data.m_talkgroupCount > 0) {
            // Talkgroup numbers count from 1, so talkgroup 3 reads index 2. Number 0 gives -1 and,
            // like a number past the table, shows the not-configured text.
            const int entry = data.m_talkgroup - 1;
            if (entry >= 0 && static_cast<std::size_t>(entry) < data.m_talkgroupAliases.size()) {
                text = data.m_talkgroupAliases[static_cast<std::size_t>(entry)];
                if (data.m_talkgroupFlag == 0)
                    m_talkgroupFlagShown = 1;
            } else {
                text = ConsoleString(resource_strings::kTalkgroupNotConfigured);
            }
        } else {
            text.clear();
        }
        m_radioDisplay4.clear();
        m_radioDisplay1.clear();
        // OnTemporaryDisplayTimer reads this to decide whether a trunked radio's status text may
        // go.
        m_talkgroupDisplayShown = 1;
    } else if (data.m_callState >= 1 && data.m_callState <= 3) {
        text = ConsoleString(resource_strings::kCallStateText + static_cast<unsigned>(data.m_callState));
    }
    // With clear at 0 a running temporary display keeps its soft-key menu and m_radioDisplay5.
    // With clear set, or with none running, both are emptied.
    if (!m_temporaryDisplayActive || clear) {
        if (m_temporaryDisplayActive && ConsoleServices::Shell().MainWindow())
            ConsoleServices::Shell().KillTimer(kTemporaryDisplayTimer + static_cast<unsigned>(GetIndex()));
        // With its timer gone the temporary display has ended.
        m_temporaryDisplayActive = 0;
        m_softKeyMenuText.clear();
        m_radioDisplay5.clear();
    }
    m_displayText = text;
}

void ChannelObjectDbase::StartTemporaryDisplay()
{
    RestartTimer(kTemporaryDisplayTimer, kTemporaryDisplayMs);
    m_temporaryDisplayActive = 1;
    // Outside call state 0 this becomes 0, which makes a trunked radio's status text outlast the
    // timer.
    m_talkgroupDisplayShown = m_currentInterface->m_callState == 0 ? 1 : 0;
}

void ChannelObjectDbase::RestartTimer(unsigned base, unsigned periodMs) const
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    if (!shell.MainWindow())
        return;
    // Adding the channel index gives each channel its own timer under a base. Killing that timer
    // before setting it makes the full period run again from now.
    const unsigned id = base + static_cast<unsigned>(GetIndex());
    shell.KillTimer(id);
    shell.SetTimer(id, periodMs);
}

void ChannelObjectDbase::RefreshTrunkedDisplay()
{
    if (m_currentInterface->m_interfaceType == INTERFACE_TRUNKED_DIGITAL)
        UpdateTalkgroupDisplay(1);
}

void OnTemporaryDisplayTimer(int channelIndex)
{
    ConsoleShellService& shell = ConsoleServices::Shell();
    // Stopped before the lookup, so the timer does not fire again even when the channel record is
    // gone.
    shell.KillTimer(kTemporaryDisplayTimer + static_cast<unsigned>(channelIndex));
    auto* channel = static_cast<ChannelObjectDbase*>(FindResourceRecord(KIND_CHANNEL, channelIndex));
    if (!channel)
        return;
    // Cleared ahead of the early return below: the temporary display is over even when its text
    // stays.
    channel->m_temporaryDisplayActive = 0;
    // A trunked radio's status text stays while the talkgroup display does not show.
    if (channel->CurrentInterface().m_interfaceType == INTERFACE_TRUNKED_DIGITAL && channel->m_talkgroupDisplayShown == 0)
        return;
    channel->m_softKeyMenuText.clear();
    channel->m_radioDisplay5.clear();
    shell.UpdatePageObjects(channelIndex, KIND_CHANNEL, kUpdateDisplayTexts, -1);
}
