// What the views' in-program tests share: the main frame (its link to the simulator's pipe when
// asked) with its services, the object views and the channel controls installed as the program
// installs them, on a screen of 4 pixels a millimetre.
#pragma once

#include "views_fixture.h"

#include "console/channel/channel_control_provider.h"
#include "console/document/console_doc.h"
#include "console/link/csl_strand.h"
#include "console/services/console_services.h"
#include "console/shell/frame_services.h"
#include "console/shell/main_frame.h"
#include "console/shell/testing/frame_link.h"
#include "console/testing/peer_endpoint.h"
#include "console/views/console_object_views.h"

#include "testing/eventually.h"

#include <QApplication>

template <bool kSimulator = false, class Shell = FrameShellService> class ProgramViewsTest : public ViewsTest {
protected:
    ProgramViewsTest()
    {
        pSizeInfo_G = new SizeInfo(QSize(400, 300), QSize(1600, 1200)); // the frame deletes it
        ConsoleServices::SetShell(&shell);
        ConsoleServices::SetObjectViews(&views);
        ConsoleServices::SetChannelControl(&channels);
    }
    ~ProgramViewsTest() override
    {
        document.RemoveAllPages();
        ConsoleServices::Clear();
    }

    // The frame shown and active, as the operator has it.
    void ShowFrame()
    {
        frame.show();
        frame.activateWindow();
        QApplication::setActiveWindow(&frame);
    }
    // The electronics' end of the simulator's pipe opened, the frame shown and its link connected
    // to it; false when the two did not meet.
    bool ConnectedTo(PeerEndpoint& peer)
    {
        ShowFrame();
        return ConnectFrameToPeer(frame, peer);
    }

    CConsoleDoc document;
    CMainFrame frame{document, kSimulator};
    Shell shell{frame};
    ConsoleObjectViews views;
    ChannelControlProvider channels;
};
