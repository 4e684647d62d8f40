// The radio channel messages: the channel status message (25), which configures a channel's site
// interfaces and reports their states, texts and indicators, and the trunked radio's status
// message (89).
#pragma once

#include "console/messages/cg_msg_virtual.h"

class ChannelObjectDbase;

class ZurPcChannelMessage : public CGMsgFromMsg {
public:
    explicit ZurPcChannelMessage(const Msg& message) : CGMsgFromMsg(message) {}
    void Process() override;

private:
    // The payload after the header.
    std::size_t DataSize() const { return Size() - m_header; }
    std::uint8_t Data(std::size_t offset) const { return Byte(m_header + offset); }
    void Refresh(int updateKind) const;

    void ConfigureSite(ChannelObjectDbase& channel);
    void SetText(ChannelObjectDbase* channel);
    void SetChannelState(ChannelObjectDbase& channel);
    void SetSite(ChannelObjectDbase* channel);
    void SetDigitalIndicators(ChannelObjectDbase& channel);
    void SetSiteReadiness(ChannelObjectDbase& channel, int subType);
    // The sub-types that store one byte of the current interface.
    void SetInterfaceValue(ChannelObjectDbase* channel, int subType);

    std::size_t m_header = 2;
    int m_subType = 255;
    int m_channel = 255;
};

class ZurPcVexaMsg : public CGMsgVirtual {
public:
    explicit ZurPcVexaMsg(const MsgRecord& record) : m_data(record) {}
    void Process() override;

private:
    // d[offset]: the data after the five header bytes.
    std::uint8_t D(std::size_t offset) const { return m_data[5 + offset]; }
    int SiteInUse() const;
    void Refresh(int updateKind, bool force) const;
    void SetUnitIdFormat(int format);
    void SetPrivateCallId(int formatFlag, std::size_t idOffset);
    void ShowStatusText();
    void ConfigureInterface();
    void SetTrunkingState();

    MsgRecord m_data;
    ChannelObjectDbase* m_record = nullptr;
    int m_channel = 0;
    int m_site = 0;
};

// The main window's timer that lets a channel's call indicator go out after the call-LED delay:
// base + channel index.
inline constexpr unsigned kCallLedTimer = 2000;
// What the main window does when that timer fires for a channel.
void OnCallLedTimer(int channelIndex);

// The string ids of the trunked radio's status texts, by the position the message gives.
extern const unsigned kVexaStatusTextIds[109];
