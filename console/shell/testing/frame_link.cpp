#include "console/shell/testing/frame_link.h"

#include "console/link/csl_strand.h"
#include "console/shell/main_frame.h"
#include "console/testing/peer_endpoint.h"
#include "testing/eventually.h"

#include <QCoreApplication>

bool ConnectFrameToPeer(CMainFrame& frame, PeerEndpoint& peer)
{
    if (peer.Connect(CslStrand::kLinkProtocol, nullptr, CslStrand::kPipeMedium, "SERVER \\\\.\\pipe\\simulator.pip") !=
        STRAND_OK)
        return false;
    frame.Link().AppConnect();
    return test_util::Eventually([&] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return frame.Link().IsConnected() && peer.IsConnected();
    });
}
