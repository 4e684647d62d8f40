// The one factory of the received message classes: each received message becomes the object of
// its code's class, which applies it; the messages that count as configuration then advance the
// login dialog's progress bar.
#pragma once

class Msg;

// Decodes and applies one received message; codes without a class are dropped silently.
void DispatchMessage(const Msg& message);
// Makes DispatchMessage the dispatcher of received messages (Msg::Dispatch).
void InstallMessageDispatcher();
