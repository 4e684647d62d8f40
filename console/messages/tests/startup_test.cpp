// The link start-up: the audio box's report and readiness, the capability handshake with its
// retries, the configuration request, the keep-alive and what a loss undoes.
#include "console/messages/startup_messages.h"
#include "console/services/misc_variables.h"
#include "messages_fixture.h"

namespace startup_test {

namespace {

// Plays the audio box and the central processor by feeding their messages in, and drives the
// timers by calling the startup object directly. The usual path is the box's report in message
// 192, its "ready" in 193, capability requests until message 87 answers, and then the
// configuration request in message 25. CMiscVariables::m_iLinkState follows it: 1 while asking, 2
// after giving up, 3 once answered. A lost link, or message 194, takes it back to 0.
class StartupTest : public MessagesTest {
protected:
    // The audio box reports a compatible box that takes 120-byte frames.
    void ReportCompatibleYem()
    {
        // Two bytes of hardware version, thirteen characters of software number, the compatibility
        // flag and the frame size 0x78 = 120, seventeen bytes together.
        Bytes payload{0x01, 0x02};
        for (char c : std::string("1234567ABCDEF"))
            payload.push_back(static_cast<std::uint8_t>(c));
        payload.push_back(0x01);
        payload.push_back(0x78);
        Receive(192, payload);
    }
    // The requests are identical, so a count is enough to describe what the handshake has sent.
    Frames CapabilityRequests(int count) { return Frames(static_cast<std::size_t>(count), Frame(74, {0x01, 0xBF})); }
};

// The software number is stored with a dash after its seventh character. The report is taken as
// far as its length allows: with the frame size missing the flag is not read either, ten bytes
// change the version alone, and five bytes change nothing.
TEST_F(StartupTest, TheAudioBoxReportsItsVersionSoftwareCompatibilityAndFrameSize)
{
    ReportCompatibleYem();
    EXPECT_EQ(CMiscVariables::m_wYemHardwareVersion, 0x0102);
    EXPECT_EQ(CMiscVariables::m_csYemSoftwareNumber, "1234567-ABCDEF");
    EXPECT_EQ(control.negotiation.m_byYemCompatible, 1);
    EXPECT_EQ(control.negotiation.Sizes().Yem(), 120);

    // Too short for the flags: they stay; too short for the software number: the version alone.
    Receive(192, {0x03, 0x04, '7', '6', '5', '4', '3', '2', '1', 'Z', 'Y', 'X', 'W', 'V', 'U', 0x00});
    EXPECT_EQ(CMiscVariables::m_csYemSoftwareNumber, "7654321-ZYXWVU");
    EXPECT_EQ(control.negotiation.m_byYemCompatible, 1);
    Receive(192, {0x05, 0x06, '1', '1', '1', '1', '1', '1', '1', '2'});
    EXPECT_EQ(CMiscVariables::m_wYemHardwareVersion, 0x0506);
    EXPECT_EQ(CMiscVariables::m_csYemSoftwareNumber, "7654321-ZYXWVU");
    Receive(192, {0x07, 0x08, '1', '1', '1'});
    EXPECT_EQ(CMiscVariables::m_wYemHardwareVersion, 0x0506);

    // The bootstrap loader's number is shown to the operator.
    OpenLoginDialog();
    // The version, the loader's number and six more characters make up the software number; no
    // flag or size follows, and the number alone triggers the message to the operator.
    Bytes bootstrap{0, 1};
    for (char c : std::string(kBootstrapHardwareNumber) + "000000")
        bootstrap.push_back(static_cast<std::uint8_t>(c));
    Receive(192, bootstrap);
    EXPECT_EQ(services.log.Take(), (Calls{"LoginDialog()", "SetStatusText(576)"}));
}

// The "ready" sends the first request and starts the timer at 5000 ms. Three ticks repeat the
// request, and the fourth gives up without sending.
TEST_F(StartupTest, TheHandshakeRequestsFourTimesThenGivesUp)
{
    OpenLoginDialog();
    ReportCompatibleYem();
    Receive(193, {});
    EXPECT_EQ(CMiscVariables::m_iLinkState, 1);
    EXPECT_EQ(link.Take(), CapabilityRequests(1));
    EXPECT_EQ(services.log.Take(), (Calls{"SetTimer(21, 5000)"}));

    for (int tick = 0; tick < 3; ++tick)
        startup.OnHandshakeTimer();
    EXPECT_EQ(link.Take(), CapabilityRequests(3));
    EXPECT_EQ(CMiscVariables::m_iLinkState, 1);
    startup.OnHandshakeTimer();
    EXPECT_TRUE(link.Take().empty());
    EXPECT_EQ(CMiscVariables::m_iLinkState, 2);
    // Giving up logs calls of its own; they are cleared so that the next check covers the late
    // tick alone.
    services.log.Clear();
    startup.OnHandshakeTimer();
    EXPECT_TRUE(services.log.Take().empty()) << "later ticks do nothing";

    // A new "ready" runs a whole new handshake.
    Receive(193, {});
    EXPECT_EQ(CMiscVariables::m_iLinkState, 1);
    // One request comes from the "ready" and three from the ticks; the fourth tick again just
    // gives up, which is when text 360 is shown.
    for (int tick = 0; tick < 4; ++tick)
        startup.OnHandshakeTimer();
    EXPECT_EQ(link.Take(), CapabilityRequests(4));
    EXPECT_EQ(CMiscVariables::m_iLinkState, 2);
    EXPECT_EQ(services.log.Take(), (Calls{"SetTimer(21, 5000)", "LoginDialog()", "SetStatusText(360)"}));
}

TEST_F(StartupTest, AnIncompatibleAudioBoxStopsTheHandshake)
{
    OpenLoginDialog();
    Bytes payload(17, '0');
    // Byte 15 is the compatibility flag, and zero means incompatible. The "ready" that follows
    // then starts no timer and sends no request.
    payload[15] = 0;
    Receive(192, payload);
    Receive(193, {});
    EXPECT_EQ(CMiscVariables::m_iLinkState, 0);
    EXPECT_TRUE(link.Take().empty());
    EXPECT_EQ(services.log.Take(), (Calls{"LoginDialog()", "SetStatusText(359)"}));
}

TEST_F(StartupTest, TheCapabilityAnswerRequestsTheConfigurationOnce)
{
    OpenLoginDialog();
    ReportCompatibleYem();
    Receive(193, {});
    // Removes the first capability request, so that the next check sees just what the answer
    // causes.
    link.Take();
    services.log.Clear();
    // The first byte says that the processor is compatible, the second is its frame size, 0x96 =
    // 150. The answer also stops the handshake timer.
    Receive(87, {0x01, 0x96});
    EXPECT_EQ(CMiscVariables::m_iLinkState, 3);
    EXPECT_EQ(control.negotiation.Sizes().StoredZur(), 150);
    EXPECT_EQ(link.Take(), (Frames{Frame(25, {})}));
    EXPECT_EQ(services.log.Take(), (Calls{"KillTimer(21)", "LoginDialog()", "SetStatusText(772)"}));
    EXPECT_TRUE(startup.IsConfigRequested());
    Receive(87, {0x01, 0x96});
    EXPECT_TRUE(link.Take().empty()) << "once per link session";
    startup.OnStartupDone();
    EXPECT_TRUE(link.Take().empty());

    // An incompatible central processor is reported and asked nothing.
    startup.OnLinkDisconnect();
    // The disconnect allowed a new request, so its absence here is due to the zero flag. The link
    // state still becomes 3, because an answer did arrive.
    Receive(87, {0x00, 0x96});
    EXPECT_EQ(CMiscVariables::m_iLinkState, 3);
    EXPECT_TRUE(link.Take().empty());
}

TEST_F(StartupTest, WithoutTheLoginDialogTheConfigurationIsAskedForAtOnceAndItsEndKeptForTheDialog)
{
    // A box is open and the login dialog not yet: the handshake goes on all the same.
    Receive(87, {0x01, 0x60});
    EXPECT_EQ(link.Take(), (Frames{Frame(25, {})}));
    EXPECT_TRUE(startup.IsConfigRequested());
    startup.OnStartupDone();
    OpenLoginDialog();
    startup.RequestConfiguration();
    EXPECT_TRUE(link.Take().empty()) << "once per link session";

    // Takes the dialog away again, so the end of the download has nobody to show it and must be
    // kept.
    services.shell.loginDialogAnswer = nullptr;
    Receive(22, {});
    // The count has its low byte first: 10 02 is 0x0210 = 528.
    Receive(31, {0x10, 0x02});
    EXPECT_EQ(startup.AnnouncedMessages(), 528);
    // The third byte is the auto-login flag. With it the download ends as complete; the same
    // message without it, further down, is kept with complete 0.
    Receive(24, {0x00, 0x00, 0x01});
    const std::optional<LinkStartup::DownloadEnd> ended = startup.TakeUnseenDownloadEnd();
    ASSERT_TRUE(ended) << "for the login dialog that opens next";
    EXPECT_EQ(ended->complete, 1);
    EXPECT_TRUE(ended->autoLogin);
    EXPECT_FALSE(startup.TakeUnseenDownloadEnd()) << "taken once";
    Receive(24, {0x00, 0x00});
    EXPECT_EQ(startup.TakeUnseenDownloadEnd()->complete, 0) << "no auto-login byte: not suited";
    Receive(24, {0x00, 0x00});
    startup.OnLinkDisconnect();
    EXPECT_FALSE(startup.TakeUnseenDownloadEnd()) << "a lost link voids it";
}

// Code 5 in message 24 means busy. It overrides the rule of one request per link session: the
// dialog restarts its display and message 25 goes out again.
TEST_F(StartupTest, ABusyCentralProcessorIsAskedAgainAtOnce)
{
    OpenLoginDialog();
    CMiscVariables::m_iLinkState = 3;
    startup.RequestConfiguration();
    // Drops the first request, so the one checked at the end must be the repeat.
    link.Take();
    services.log.Clear();
    Receive(24, {0x00, 0x05});
    EXPECT_EQ(services.log.Take(), (Calls{"LoginDialog()", "RestartConfiguration()"}));
    EXPECT_EQ(link.Take(), (Frames{Frame(25, {})}));
}

TEST_F(StartupTest, TheKeepAliveGoesWhileTheLinkIsConnected)
{
    // Before the link is connected a tick sends nothing. The same call after OnLinkConnect sends
    // message 29 with no payload.
    startup.OnKeepAliveTimer();
    EXPECT_TRUE(link.Take().empty());
    OpenLoginDialog();
    startup.OnLinkConnect();
    EXPECT_TRUE(CMiscVariables::m_bLinkConnected);
    EXPECT_EQ(services.log.Take(), (Calls{"LoginDialog()", "SetStatusText(575)"}));
    startup.OnKeepAliveTimer();
    EXPECT_EQ(link.Take(), (Frames{Frame(29, {})}));
}

TEST_F(StartupTest, LosingTheLinkUndoesTheStartUpAndReconnects)
{
    // The event for the lost link names this console by its own intercom record, so position 4
    // gets a name first.
    CMiscVariables::m_iConsoleId = 4;
    Intercom(4).SetDefined(true);
    Intercom(4).SetName("Desk 5");
    ReportCompatibleYem();
    Receive(193, {});
    Receive(87, {0x01, 0x96});
    CMiscVariables::m_bLinkConnected = true;
    startup.OnStartupDone();
    services.log.Clear();

    startup.OnLinkDisconnect();
    EXPECT_EQ(CMiscVariables::m_iLinkState, 0);
    EXPECT_FALSE(CMiscVariables::m_bLinkConnected);
    EXPECT_FALSE(startup.IsConfigRequested());
    // Both frame sizes fall back to 48, since neither the audio box nor the central processor has
    // been negotiated with any more.
    EXPECT_EQ(control.negotiation.Sizes().Yem(), 48);
    EXPECT_EQ(control.negotiation.Sizes().StoredZur(), 48);
    EXPECT_EQ(control.negotiation.m_byYemCompatible, 0);
    // The timer is stopped and an open menu closed before the event is written, and reconnecting
    // comes last.
    EXPECT_EQ(services.log.Take(), (Calls{"KillTimer(21)", "EndMenu()", "MainWindow()",
                                          R"(WriteEvent("Lost communication with YEM", "Desk 5"))", "AppConnect()"}));
    const auto logout = mainWindow.Take();
    ASSERT_TRUE(logout);
    EXPECT_EQ(logout->id, WM_USER_LOGOUT);
    EXPECT_EQ(logout->wparam, 1u);
    EXPECT_EQ(logout->lparam, 1);
}

// Message 194 reports the central processor lost while the audio box stays. Its frame size 120 and
// compatibility are kept, and just the processor's values are reset. No AppConnect follows, as the
// link to the box still stands, but the main window is posted a message here too.
TEST_F(StartupTest, LosingTheCentralProcessorKeepsTheAudioBoxValues)
{
    ReportCompatibleYem();
    Receive(193, {});
    Receive(87, {0x01, 0x96});
    startup.OnStartupDone();
    services.log.Clear();
    Receive(194, {});
    EXPECT_EQ(CMiscVariables::m_iLinkState, 0);
    EXPECT_FALSE(startup.IsConfigRequested());
    EXPECT_EQ(control.negotiation.Sizes().StoredZur(), 48);
    EXPECT_EQ(control.negotiation.Sizes().Yem(), 120);
    EXPECT_EQ(control.negotiation.m_byYemCompatible, 1);
    EXPECT_EQ(control.negotiation.m_byZurCompatible, 0);
    EXPECT_EQ(services.log.Take(), (Calls{"KillTimer(21)", "EndMenu()", "MainWindow()"}))
        << "no event without this console's record";
    EXPECT_TRUE(mainWindow.Take());

    // The audio box's next "ready" starts again with four requests.
    link.Take();
    // The count of requests starts afresh: one for the "ready" and three for the ticks.
    Receive(193, {});
    for (int tick = 0; tick < 3; ++tick)
        startup.OnHandshakeTimer();
    EXPECT_EQ(link.Take(), CapabilityRequests(4));
}

}  // namespace

}  // namespace startup_test
