// The one factory of the received message classes: each received message becomes the object of
// its code's class, which applies it; the messages that count as configuration then advance the
// login dialog's progress bar.
#pragma once

class Msg;

// Decodes and applies one received message; codes without a class are dropped silently.
void DispatchMessage(const Msg& message);
// Makes DispatchMessage the dispatcher of received messages (Msg::Dispatch).
void InstallMessageDispatcher();

// While a session ends (the logout, whose save question may stay open for long), the messages
// received are kept and applied, in their order, once it has ended: they belong to what comes
// after it, and must neither change the session being saved nor be undone by its resets. The
// link's own start-up (the audio box's numbers and readiness, the loss of the central processor's
// link and its capability answer) goes on meanwhile, so that the configuration is asked for at
// once. Releasing applies what was kept; a loss of the link drops it.
void HoldReceivedMessages();
void ReleaseReceivedMessages();
void DropHeldMessages();
bool IsHoldingReceivedMessages();
