// The console's side of the link start-up: the capability handshake with the central processor
// once the audio box is ready, the configuration request, the keep-alive, and what the loss of
// the link or of the central processor's link undoes. The main frame forwards its link messages
// and its timers 21 (handshake) and 3 (keep-alive) here; the received messages reach the one
// instance through Current(). User-interface thread only.
#pragma once

#include <cstdint>
#include <optional>

class ConsoleLinkControl;

class LinkStartup {
public:
    static constexpr unsigned kHandshakeTimer = 21;
    static constexpr unsigned kHandshakeMs = 5000;
    static constexpr unsigned kKeepAliveTimer = 3;
    static constexpr unsigned kKeepAliveMs = 30000;

    // Becomes the current instance for its life.
    explicit LinkStartup(ConsoleLinkControl& link);
    ~LinkStartup();
    LinkStartup(const LinkStartup&) = delete;
    LinkStartup& operator=(const LinkStartup&) = delete;

    // The instance the received messages use, or null.
    static LinkStartup* Current();
    ConsoleLinkControl& Link() { return m_link; }

    // The main frame's link messages and timers.
    void OnLinkConnect();
    void OnLinkDisconnect();
    void OnHandshakeTimer();
    void OnKeepAliveTimer();
    // Before the login dialog shows: the configuration request, when the capability answer came.
    void OnStartupDone();

    // The audio box is ready (message 193): starts the handshake when it is compatible.
    void OnYemReady();
    // The central processor's capability answer (message 87).
    void OnCommCapability(std::uint8_t compatible, std::uint8_t frameSize);
    // The central processor's link is down (message 194).
    void OnZurLinkDown();

    // Sends the configuration request once per link session, as soon as the capability answer
    // came: neither a box nor a dialog that is open, nor a session that is ending, holds it back
    // (what the download brings while a session ends waits for its end, see dispatcher.h).
    void RequestConfiguration();
    // The central processor was busy: the login dialog starts again and the request is resent.
    void RetryConfigurationRequest();
    bool IsConfigRequested() const { return m_bConfigRequested; }
    // The configuration is to be asked for again (what it brought was lost).
    void ForgetConfigurationRequest() { m_bConfigRequested = false; }

    // The download as a login dialog that opens later must see it: the announced number of
    // messages (-1 before the announcement) and how many were applied, and how the download
    // ended while no login dialog was open (1 complete, 0 the central processor's software does
    // not suit this console) with the auto-login flag.
    struct DownloadEnd {
        int complete = 0;
        bool autoLogin = false;
    };
    void OnDownloadBegins();
    void OnMessageCountAnnounced(int count) { m_announcedMessages = count; }
    void OnConfigurationMessageApplied() { ++m_appliedMessages; }
    void OnDownloadEndedUnseen(const DownloadEnd& end) { m_unseenEnd = end; }
    int AnnouncedMessages() const { return m_announcedMessages; }
    int AppliedMessages() const { return m_appliedMessages; }
    // The end no dialog has seen yet; taken once.
    std::optional<DownloadEnd> TakeUnseenDownloadEnd();

private:
    void SendCapabilityRequest();
    void SendConfigurationRequest();
    void ShowStatus(unsigned stringId);
    // Ends the session after a loss: any menu closes and a logout (offer to save, full reset) is
    // posted; the event goes to the console event log with this console's name.
    void EndSessionAfterLoss(unsigned eventStringId);

    // What a loss of the link or of the central processor's link voids.
    void ForgetDownload();

    ConsoleLinkControl& m_link;
    bool m_bConfigRequested = false;
    int m_announcedMessages = -1;
    int m_appliedMessages = 0;
    std::optional<DownloadEnd> m_unseenEnd;
};
