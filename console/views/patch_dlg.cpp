/*
 * Shows one patch and passes the operator's actions on. The button and member handlers write an
 * event and send a message, leaving the stored state alone. The service calls change the member
 * lists together with the window's rows, while OnInitDialog rebuilds title, pictures and rows from
 * the same stored state, so what arrived before the window opened is shown then. Setting the
 * active or transmit state only stores it; the matching update call must follow to change the
 * picture.
 */
#include "console/views/patch_dlg.h"

#include "console/channel/emf_image_store.h"
#include "console/messages/outbound_messages.h"
#include "console/resources/page_object_dbase.h"
#include "console/resources/sysresdb.h"
#include "console/services/console_services.h"
#include "console/services/shell_service.h"
#include "console/shell/metafile_button.h"
#include "console/views/view_strings.h"
#include "support/string_table.h"
#include "support/syserrx.h"

#include <QDialog>
#include <QLabel>

#include <algorithm>
#include <cstdio>

namespace {

// Indexed by member kind, so the order must follow the kind numbers.
constexpr int kRecordKinds[] = {KIND_CHANNEL, KIND_TELEPHONE, KIND_CALL_DIRECTOR};

std::string Text(unsigned id)
{
    return StringTable::Program().Get(id);
}

// The member's record; the call director's is record 0 whatever index it is named by.
PageObjectDbase* MemberRecord(int kind, int index)
{
    if (kind < 0 || kind > 2)
        return nullptr;
    return FindResourceRecord(kRecordKinds[kind], kind == CTelecomGroup::kCallDirectorMember ? 0 : index);
}

// Compares the low byte only, so a member is found whatever its mark: 0x0005 and 0x0105 both match
// index 5.
auto Listed(std::vector<std::uint16_t>& members, int index)
{
    return std::find_if(members.begin(), members.end(),
                        [index](std::uint16_t member) { return (member & 0xFF) == (index & 0xFF); });
}

}  // namespace

CPatchDlg::CPatchDlg(int patch, QObject* parent) : CTelecomGroup(parent), m_nPatch(patch)
{
    gen_cbutton::SetSharedLockTime(kTransmitLockMs);
}

// The transmit button gets no lock time here because the constructor has set the shared one; a
// button with another id gets 200 ms of its own.
MetafileButton* CPatchDlg::CreateGroupButton(int id)
{
    if (id == kTransmitId)
        return new MetafileButton(false);
    auto* button = new MetafileButton(true);
    button->SetLockTime(kActivationLockMs);
    return button;
}

int CPatchDlg::ActivationImageSlot(int patch, int active)
{
    // An unknown patch number still yields a picture: 268 or 437, the slot just below patch 1's in
    // the active and the inactive run.
    if (patch < 0 || patch >= kPatchCount) {
        SYSERR_PRINT(4, "%s", "");
        return active == 1 ? 268 : 437;
    }
    if (active != 0 && active != 1) {
        SYSERR_PRINT(4, "%s", "");
        return 437;
    }
    if (patch == 0)
        return active ? 448 : 436;
    // Inactive pictures form one run, 438 for patch 1 to 447 for patch 10.
    if (!active)
        return 437 + patch;
    // Active pictures lie in two runs: patches 1 to 4 at 269 to 272, and patches 5 to 10 at 449 to
    // 454, after patch 0's 448. Patch 7 gives 444 + 7 = 451.
    return patch <= 4 ? 268 + patch : 444 + patch;
}

// The slots do not follow the order of the states: transmitting is 289 and error 288.
int CPatchDlg::TransmitImageSlot(int state)
{
    switch (state) {
    case 0:
        return 286;
    case 1:
        return 289;
    case 2:
        return 288;
    default:
        SYSERR_PRINT(4, "%s", "");
        return 286;
    }
}

void CPatchDlg::OnInitDialog()
{
    CTelecomGroup::OnInitDialog();
    if (const PageObjectDbase* button = FindResourceRecord(KIND_PATCH, m_nPatch))
        Window()->setWindowTitle(QString::fromStdString(button->GetName()));
    UpdateActiveButton();
    UpdateTransmitButton();
    for (int kind = kChannelMember; kind <= kCallDirectorMember; ++kind) {
        // A stored 0x0103 becomes a greyed row for index 3. A member whose record no longer exists
        // gets no row but stays in the list.
        for (std::uint16_t member : *Members(kind)) {
            const int index = member & 0xFF;
            if (const PageObjectDbase* record = MemberRecord(kind, index))
                InsertMember(kind, index, QString::fromStdString(record->GetName()), (member >> 8) != 0);
        }
    }
    SortMembers();
}

void CPatchDlg::UpdateActiveButton()
{
    // Without a button nothing is lost: the state stays in its field and OnInitDialog draws it
    // once the window is made.
    if (MetafileButton* button = ActivationButton())
        button->SetMetafile(StoredPicture(ActivationImageSlot(m_nPatch, m_nActivation)));
}

void CPatchDlg::UpdateTransmitButton()
{
    if (MetafileButton* button = TransmitButton())
        button->SetMetafile(StoredPicture(TransmitImageSlot(m_nTransmitState)));
}

std::string CPatchDlg::EventDetail() const
{
    char detail[64];
    // The string table's text is the format and the patch number its one argument; "Patch %2d"
    // pads patch 3 to two places. A result longer than 63 characters is cut to fit the buffer.
    std::snprintf(detail, sizeof detail, Text(view_strings::kPatchDetail).c_str(), m_nPatch);
    return detail;
}

void CPatchDlg::WriteEvent(const std::string& event) const
{
    ConsoleServices::Shell().WriteEvent(event, EventDetail());
}

void CPatchDlg::OnActivateUp()
{
    WriteEvent(Text(view_strings::kPatchActivation));
    // The same request goes out whether the patch is active or not; the current activation is not
    // sent.
    PcZurPatchMsg(m_nPatch, 0, 0, 0).SendActivate();
}

void CPatchDlg::OnTransmitDown()
{
    WriteEvent(Text(view_strings::kPatchTransmitDown));
    // The last argument tells press from release: 1 here, 0 in OnTransmitUp.
    PcZurPatchMsg(m_nPatch, 0, 0, 1).SendTransmit();
}

void CPatchDlg::OnTransmitUp()
{
    WriteEvent(Text(view_strings::kPatchTransmitUp));
    PcZurPatchMsg(m_nPatch, 0, 0, 0).SendTransmit();
}

bool CPatchDlg::MemberEvent(int kind, int index, bool added, std::string& event) const
{
    // The call director's text needs no name, so its record is not looked up and the event is made
    // even without one.
    if (kind == kCallDirectorMember) {
        event = Text(added ? view_strings::kCallDirectorAdded : view_strings::kCallDirectorRemoved);
        return true;
    }
    if (kind != kChannelMember && kind != kLineMember)
        return false;
    const PageObjectDbase* record = MemberRecord(kind, index);
    if (!record)
        return false;
    event = record->GetName() + Text(added ? view_strings::kMemberAdded : view_strings::kMemberRemoved);
    return true;
}

void CPatchDlg::AddMember(int kind, int index)
{
    std::string event;
    if (!MemberEvent(kind, index, true, event))
        return;
    WriteEvent(event);
    std::vector<std::uint16_t>& members = *Members(kind);
    // The event is written before this test, so asking for a member already listed leaves an event
    // but sends no message. RemoveMember does the same for a member not listed.
    if (Listed(members, index) != members.end())
        return;
    PcZurPatchMsg(m_nPatch, kind, index, 0).SendAddMember();
}

void CPatchDlg::RemoveMember(int kind, int index)
{
    std::string event;
    if (!MemberEvent(kind, index, false, event))
        return;
    WriteEvent(event);
    std::vector<std::uint16_t>& members = *Members(kind);
    if (Listed(members, index) == members.end())
        return;
    PcZurPatchMsg(m_nPatch, kind, index, 0).SendRemoveMember();
}

// Never null, which lets callers dereference it at once: any kind other than channel or line gets
// the call director's list.
std::vector<std::uint16_t>* CPatchDlg::Members(int kind)
{
    switch (kind) {
    case kChannelMember:
        return &m_channels;
    case kLineMember:
        return &m_lines;
    default:
        return &m_callDirector;
    }
}

void CPatchDlg::AddListed(int kind, const std::vector<int>& indexes)
{
    std::vector<std::uint16_t>& members = *Members(kind);
    for (int index : indexes) {
        // Each index is tested against the list as it grows, so an index given twice in one call
        // is added once.
        const PageObjectDbase* record = MemberRecord(kind, index);
        if (!record || Listed(members, index) != members.end())
            continue;
        // Index 5 is stored as 0x0105, greyed, and the row inserted below must carry the same
        // mark.
        members.push_back(static_cast<std::uint16_t>(1 << 8 | (index & 0xFF)));
        InsertMember(kind, index & 0xFF, QString::fromStdString(record->GetName()), true);
    }
    SortMembers();
}

void CPatchDlg::RemoveListed(int kind, const std::vector<int>& indexes)
{
    std::vector<std::uint16_t>& members = *Members(kind);
    for (int index : indexes) {
        // Searched anew for each index, because erasing from the vector invalidates iterators
        // found earlier.
        const auto found = Listed(members, index);
        if (found == members.end())
            continue;
        members.erase(found);
        DeleteMember(kind, index & 0xFF);
    }
    SortMembers();
}

// Any mark other than 0 means greyed: 0x0005 becomes 0x0105, and mark 0 turns it back. Members not
// listed are skipped, so marking never adds one.
void CPatchDlg::MarkListed(int kind, const std::vector<int>& indexes, int mark)
{
    std::vector<std::uint16_t>& members = *Members(kind);
    for (int index : indexes) {
        const auto found = Listed(members, index);
        if (found == members.end())
            continue;
        *found = static_cast<std::uint16_t>((mark != 0 ? 1 << 8 : 0) | (*found & 0xFF));
        SetMemberGreyed(kind, index & 0xFF, mark != 0);
    }
}

void CPatchDlg::AddChannels(const std::vector<int>& channels)
{
    AddListed(kChannelMember, channels);
}

void CPatchDlg::AddLines(const std::vector<int>& lines)
{
    AddListed(kLineMember, lines);
}

void CPatchDlg::AddCallDirector()
{
    // The call director is a single member, so its list holds index 0 or nothing.
    AddListed(kCallDirectorMember, {0});
}

void CPatchDlg::RemoveChannels(const std::vector<int>& channels)
{
    RemoveListed(kChannelMember, channels);
}

void CPatchDlg::RemoveLines(const std::vector<int>& lines)
{
    RemoveListed(kLineMember, lines);
}

void CPatchDlg::RemoveCallDirector()
{
    RemoveListed(kCallDirectorMember, {0});
}

void CPatchDlg::SetChannelMark(const std::vector<int>& channels, int mark)
{
    MarkListed(kChannelMember, channels, mark);
}

void CPatchDlg::SetLineMark(const std::vector<int>& lines, int mark)
{
    MarkListed(kLineMember, lines, mark);
}

void CPatchDlg::SetCallDirectorMark(int mark)
{
    MarkListed(kCallDirectorMember, {0}, mark);
}

void CPatchDlg::AddMemberByKind(int memberType, int index)
{
    // The member lists stay as they are; the call only goes on to RefreshMemberName.
    RefreshMemberName(memberType, index);
}

void CPatchDlg::SetStatusLine(const std::string& text)
{
    if (!HasWindow())
        return;
    // RefreshStatusLine takes no text, so the field is set first.
    m_strStatus = QString::fromStdString(text);
    RefreshStatusLine();
    StartStatusTimer();
}

void CPatchDlg::StartStatusTimer()
{
    // Each patch has its own timer number, 6003 for patch 3, so one window's timer does not end
    // another's text.
    m_nStatusTimer = kStatusTimerBase + static_cast<unsigned>(m_nPatch);
    ConsoleServices::Shell().SetTimer(m_nStatusTimer, kStatusTimerMs);
}

void CPatchDlg::ClearMessageText()
{
    // Cleared even when the window is closed, so that no expired timer stays noted.
    m_nStatusTimer = 0;
    if (!HasWindow())
        return;
    m_strStatus.clear();
    RefreshStatusLine();
}
