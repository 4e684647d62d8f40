// The channel control's painting: its background and its text area with the channel's name and
// radio display texts, coloured by selection and emergency, and the cross over a channel that
// cannot be controlled.
#include "console/channel/channel_object_view.h"

#include "console/channel/picture_static.h"
#include "console/resources/channel_object_dbase.h"
#include "console/services/misc_variables.h"
#include "support/string_table.h"
#include "support/widgets/widgetcolors.h"

#include <QPaintEvent>
#include <QPainter>

namespace {

// The texts of the indicator option's third row.
constexpr unsigned kInText = 638;
constexpr unsigned kOutText = 639;
constexpr unsigned kNoneText = 640;
constexpr unsigned kAutoKeyText = 641;

// Labels: main, second main, and rows 2 to 5.
enum { L1 = 0, L1b = 1, L2 = 2, L3 = 3, L4 = 4, L5 = 5 };

// Tested as a bit of m_menuItemMask: a mask of 6 has it set, a mask of 5 does not.
constexpr int kFrequencyAliasBit = 2;
constexpr int kFrequencyMode = 4;
// Compared with the whole m_encryptionModeMask, not tested as a bit, so a mask of 6 does not count
// as coded only.
constexpr int kCodedOnlyMask = 4;
constexpr int kCoded = 2;
// A COLORREF holds its bytes as 0x00BBGGRR, so this cross is red and the next one yellow.
constexpr COLORREF kNotReadyCross = 0x0000FF;
constexpr COLORREF kNotAccessibleCross = 0x00FFFF;

QString Text(const std::string& text)
{
    return QString::fromStdString(text);
}

QString ProgramText(unsigned id)
{
    return Text(StringTable::Program().Get(id));
}

// Two values stand for "no state" and must not be used as a key or a list position.
bool Valid(int state)
{
    return state != kStateNone && state != kStateNotReported;
}

// An entry of an alias list, empty beyond it.
QString AliasAt(const std::vector<std::string>& aliases, int index)
{
    // The index may come in as -1, for instance from frequency 0 after its shift to a zero-based
    // position, so both ends are checked before the cast.
    if (index < 0 || index >= static_cast<int>(aliases.size()))
        return {};
    return Text(aliases[static_cast<std::size_t>(index)]);
}

// The key the channel sends coded speech with, as the option's third row names it.
QString OutText(const ChannelObjectDbase::Interface& site)
{
    // Either the mask or the current mode alone is enough for the channel to count as coded.
    const bool coded = site.m_encryptionModeMask == kCodedOnlyMask || site.m_digitalEncryptionMode == kCoded;
    if (!coded)
        return ProgramText(kNoneText);
    int key = -1;
    // A reported key status wins. Without one, a nonzero key mask stands for key 0, and with
    // neither the key stays -1 and the text for no key is shown.
    if (Valid(site.m_keyStatus))
        key = site.m_keyStatus;
    else if (site.m_keyMask != 0)
        key = 0;
    if (key < 0)
        return ProgramText(kNoneText);
    // Automatic key choice hides the alias, but only once a key was found above.
    if (site.m_autoKey == 1)
        return ProgramText(kAutoKeyText);
    // A key beyond the alias list still gives the leading text, with nothing after it.
    return ProgramText(kOutText) + AliasAt(site.m_keyAliases, key);
}

}  // namespace

// Works out colours, texts and their rectangles as one value without drawing or storing anything.
// That lets RefreshTextArea compare it with what was last drawn, and paintEvent draw from the same
// rules.
ChannelObjectView::TextArea ChannelObjectView::BuildTextArea() const
{
    TextArea area;
    const ChannelObjectDbase* channel = Channel();
    if (!channel)
        return area;
    const ChannelObjectDbase::Interface& site = channel->CurrentInterface();
    const bool controllable = channel->CanControl();
    const bool option = site.m_indicatorOption != 0;
    const int type = site.m_interfaceType;

    // Colours.
    const bool selected = controllable && channel->m_selected == 1;
    // A channel that cannot be controlled counts as having no emergency, so it keeps the plain
    // frame and text colours.
    const int emergency = controllable ? channel->m_emergency : 0;
    area.colors.title = selected ? CMiscVariables::m_crChanTitleSel : CMiscVariables::m_crChanTitleUnsel;
    area.colors.text = selected ? CMiscVariables::m_crChanTextSel : CMiscVariables::m_crChanTextUnsel;
    area.colors.frame = emergency == 1   ? CMiscVariables::m_crChanAckedEmergency
                        : emergency == 2 ? CMiscVariables::m_crChanNewEmergency
                                         : CMiscVariables::m_crChanBackground;
    // In an emergency the text takes the frame's colour, which replaces the selection colour set
    // above. Mobile channels change only their frame.
    if ((emergency == 1 || emergency == 2) && type != INTERFACE_MOBILE)
        area.colors.text = area.colors.frame;

    // Labels.
    auto& labels = area.labels;
    std::string name;
    if (GetLabel(name))
        labels[L1] = Text(name);
    if (controllable) {
        // With the indicator option a third row exists, so the channel's name keeps row 1 and the
        // radio's two lines go to rows 2 and 3. Without it the lines move up and the first one
        // replaces the name.
        if (type == INTERFACE_MOBILE) {
            if (option) {
                labels[L2] = Text(channel->m_radioDisplay1);
                labels[L4] = Text(channel->GetDisplayText());
            } else {
                labels[L1] = Text(channel->m_radioDisplay1);
                labels[L2] = Text(channel->GetDisplayText());
            }
        } else if (type == INTERFACE_TRUNKED_DIGITAL) {
            labels[L2] = Text(channel->GetDisplayText());
            labels[L3] = Text(channel->GetSecondDisplayText());
            labels[L4] = Text(channel->GetMenuDisplayText());
            labels[L5] = Text(channel->GetThirdDisplayText());
        } else {
            labels[L2] = Text(channel->GetDisplayText());
            labels[L3] = Text(channel->GetSecondDisplayText());
            if ((site.m_menuItemMask & kFrequencyAliasBit) != 0 || site.m_upDownMode == kFrequencyMode) {
                const int frequency = site.m_frequency;
                // Frequencies count from 1 and the alias list from 0: frequency 3 reads entry 2,
                // and frequency 0 gives -1, which yields an empty text.
                const QString alias = Valid(frequency) ? AliasAt(site.m_frequencyAliases, frequency - 1) : QString();
                // The alias goes under the name when the display texts already fill row 2. If both
                // are empty, it takes row 2 itself.
                labels[!labels[L2].isEmpty() || !labels[L3].isEmpty() ? L1b : L2] = alias;
            }
            if (option && type == INTERFACE_CONVENTIONAL_DIGITAL) {
                const QString menu = Text(channel->GetMenuDisplayText());
                labels[L4] = menu.isEmpty() ? ProgramText(kNoneText) : ProgramText(kInText) + menu;
                labels[L5] = OutText(site);
            }
        }
    }

    // Where they go.
    auto& placed = area.placements;
    // Each row has three rectangles in sequence: the first for a single text, the next two for a
    // pair. The second label being empty is what decides between them.
    if (labels[L1b].isEmpty()) {
        placed.push_back({kTextRow1, labels[L1], false});
    } else {
        placed.push_back({kTextRow1 + 1, labels[L1], false});
        placed.push_back({kTextRow1 + 2, labels[L1b], false});
    }
    if (labels[L3].isEmpty()) {
        // Only a single text in row 2 can be struck out; with a second display text the flag has
        // no effect.
        const bool struck = type == INTERFACE_TRUNKED_DIGITAL && channel->m_talkgroupFlagShown != 0;
        placed.push_back({kTextRow2, labels[L2], struck});
    } else {
        placed.push_back({kTextRow2 + 1, labels[L2], false});
        placed.push_back({kTextRow2 + 2, labels[L3], false});
    }
    // A trunked digital channel fills the third row's labels even without the option. They are
    // then stored with the others but get no place in the drawing.
    if (option) {
        if (labels[L5].isEmpty()) {
            placed.push_back({kTextRow3, labels[L4], false});
        } else {
            placed.push_back({kTextRow3 + 1, labels[L4], false});
            placed.push_back({kTextRow3 + 2, labels[L5], false});
        }
    }
    if (!controllable)
        area.cross = channel->m_accessible == 1 ? kNotReadyCross : kNotAccessibleCross;
    return area;
}

void ChannelObjectView::StoreLabels(const std::array<QString, kLabelCount>& labels)
{
    // The title test lets the first call through even when the new labels are all empty and so
    // equal to the initial ones.
    if (labels == m_csLabels && !windowTitle().isEmpty())
        return;
    m_csLabels = labels;
    UpdateWindowText();
    const std::pair<ChannelUniButton*, ChildButtonKind> buttons[] = {
        {m_pTransmit, kTransmitButton}, {m_pMute, kMuteButton}, {m_pUp, kUpButton}, {m_pDown, kDownButton}};
    for (const auto& [button, kind] : buttons) {
        if (button)
            SetChildWindowText(button, kind);
    }
}

void ChannelObjectView::RefreshTextArea()
{
    if (!Channel())
        return;
    TextArea area = BuildTextArea();
    // Stored before the comparison below, so the window and button texts follow the channel even
    // if no painting takes place.
    StoreLabels(area.labels);
    // Most reports leave the texts as they are (a caller's alias kept for the channel's list, a
    // call's start or end): the text area is drawn again only when what it shows changed.
    if (m_drawnArea == area)
        return;
    // Only asks for a painting. m_drawnArea stays as it was until paintEvent has really drawn the
    // new state.
    update(m_rects[kInner]);
}

void ChannelObjectView::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    DrawFaceAndBackground(painter, m_rects[kInner], CMiscVariables::m_crChanBackground, m_places);
    if (!Channel()) {
        // Forgetting the drawn area makes the next RefreshTextArea with a record ask for a
        // painting, whatever the texts are.
        m_drawnArea.reset();
        return;
    }
    TextArea area = BuildTextArea();
    DrawTextArea(painter, area);
    // Has to come before the area is moved into m_drawnArea below, as the move may leave the
    // labels empty.
    StoreLabels(area.labels);
    // Only a drawing of the whole text area and its frame is known to show it.
    if (QRegion(m_rects[kInner]).subtracted(event->region()).isEmpty())
        m_drawnArea = std::move(area);
    else
        m_drawnArea.reset();
}

void ChannelObjectView::DrawTextArea(QPainter& painter, const TextArea& area)
{
    // The frame is the ring between the inner and the content rectangle. Clipping to it lets one
    // fill of the inner rectangle colour the ring without touching what lies inside.
    const QRegion frame = QRegion(m_rects[kInner]).subtracted(QRegion(m_rects[kContent]));
    painter.save();
    painter.setClipRegion(frame);
    painter.fillRect(m_rects[kInner], ToQColor(area.colors.frame));
    painter.restore();
    const QRect& text = m_rects[kTextArea];
    painter.fillRect(text, ToQColor(area.colors.title));

    painter.setPen(ToQColor(area.colors.text));
    for (const TextPlacement& placement : area.placements) {
        const QRect& rect = m_rects[static_cast<std::size_t>(placement.rect)];
        QFont font = CreateLabelFont(rect, placement.text);
        font.setStrikeOut(placement.struckOut);
        painter.setFont(font);
        // Centred on the middle of its rectangle, from its top, spilling over both sides if need be.
        const QRect band(rect.center().x() - 2000, rect.top(), 4000, rect.height());
        // The band reaches 2000 to each side of the middle: for a middle at x = 60 it starts at
        // -1940. A text wider than its rectangle therefore stays centred instead of being cut at
        // one end.
        painter.drawText(band, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, placement.text);
    }
    // Drawn last so that it lies over the texts, 3 units inside the text area on each side.
    if (area.cross)
        DrawCross(painter, text.adjusted(3, 3, -3, -3), *area.cross);
}
