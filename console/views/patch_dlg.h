// A patch window: the telecom group window of one of the eleven patches (0, the patch without
// memory, and 1 to 10). Its activation button activates the patch, its transmit button keys the
// patch's radio members while held, and its list shows the members as the central processor
// reports them. Every operator action is a request (message 54); the list and the buttons change
// only when the central processor answers (message 65, which drives the PatchWindowService calls).
#pragma once

#include "console/services/object_view_service.h"
#include "console/views/telecom_group.h"

#include <cstdint>
#include <string>
#include <vector>

class CPatchDlg : public CTelecomGroup, public PatchWindowService {
    Q_OBJECT

public:
    static constexpr int kPatchCount = 11;
    static constexpr unsigned kStatusTimerBase = 6000;
    static constexpr int kStatusTimerMs = 3000;
    static constexpr int kActivationLockMs = 200;
    static constexpr int kTransmitLockMs = 300;

    // Inactive, idle, no members. The transmit buttons share the lock of the shared buttons, whose
    // time becomes 300 ms.
    explicit CPatchDlg(int patch, QObject* parent = nullptr);

    int GetPatch() const { return m_nPatch; }

    // The members as the central processor reported them: the record index in the low byte, 1 in
    // the high byte for a member shown greyed.
    const std::vector<std::uint16_t>& Channels() const { return m_channels; }
    const std::vector<std::uint16_t>& Lines() const { return m_lines; }
    const std::vector<std::uint16_t>& CallDirector() const { return m_callDirector; }

    // PatchWindowService. An added member is greyed until its mark says otherwise; members whose
    // records do not exist are not added.
    void AddChannels(const std::vector<int>& channels) override;
    void AddLines(const std::vector<int>& lines) override;
    void AddCallDirector() override;
    void RemoveChannels(const std::vector<int>& channels) override;
    void RemoveLines(const std::vector<int>& lines) override;
    void RemoveCallDirector() override;
    void SetChannelMark(const std::vector<int>& channels, int mark) override;
    void SetLineMark(const std::vector<int>& lines, int mark) override;
    void SetCallDirectorMark(int mark) override;
    void AddMemberByKind(int memberType, int index) override;
    void SetActiveState(int state) override { m_nActivation = state; }
    int GetActiveState() const override { return m_nActivation; }
    void SetTransmitState(int state) override { m_nTransmitState = state; }
    int GetTransmitState() const override { return m_nTransmitState; }
    // Ignored while the window is not open; else the text is shown and its timer noted.
    void SetStatusLine(const std::string& text) override;
    void ClearMessageText() override;
    void UpdateActiveButton() override;
    void UpdateTransmitButton() override;

    // Requests of the operator: a member to add or remove (message 54, with an event).
    void AddMember(int kind, int index) override;
    void RemoveMember(int kind, int index) override;

    // The image store slots of the buttons' pictures; a value out of range is logged.
    static int ActivationImageSlot(int patch, int active);
    static int TransmitImageSlot(int state);

protected:
    void OnInitDialog() override;
    void OnActivateUp() override;
    void OnTransmitDown() override;
    void OnTransmitUp() override;
    MetafileButton* CreateGroupButton(int id) override;

private:
    // The main window's timer 6000 + patch, 3000 ms, that empties the status text.
    void StartStatusTimer();
    // "Patch %2d" with the patch number, the detail of the patch's events.
    std::string EventDetail() const;
    void WriteEvent(const std::string& event) const;
    // The member's event text ("<name> added", "Call director removed"); false for a member whose
    // record does not exist or a kind that cannot be a member.
    bool MemberEvent(int kind, int index, bool added, std::string& event) const;
    std::vector<std::uint16_t>* Members(int kind);
    void AddListed(int kind, const std::vector<int>& indexes);
    void RemoveListed(int kind, const std::vector<int>& indexes);
    void MarkListed(int kind, const std::vector<int>& indexes, int mark);

    int m_nPatch;
    int m_nActivation = 0;     // 0 inactive, 1 active
    int m_nTransmitState = 0;  // 0 idle, 1 transmitting, 2 error
    std::vector<std::uint16_t> m_channels;
    std::vector<std::uint16_t> m_lines;
    std::vector<std::uint16_t> m_callDirector;
};
