// The console's main frame linked to a test's stand-in for the electronics.
#pragma once

class CMainFrame;
class PeerEndpoint;

// Opens the electronics' end of the simulator's pipe with `peer` and connects the frame's link to
// it, running the events until both ends say they are connected; false when they did not meet.
bool ConnectFrameToPeer(CMainFrame& frame, PeerEndpoint& peer);
