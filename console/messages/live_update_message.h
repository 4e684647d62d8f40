// The live update message (86): a resource of the system was added, changed or deleted while the
// system runs. The console applies what it can to its records and tells the open dialogs that
// show such resources.
#pragma once

#include "console/messages/cg_msg_virtual.h"

class ZurPcLiveUpdateMessage : public CGMsgFromMsg {
public:
    explicit ZurPcLiveUpdateMessage(const Msg& message) : CGMsgFromMsg(message) {}
    void Process() override;

private:
    void Consoles();
    void Intercoms();
    void CallDirector();
    void GeneralIO();
    void Channels();
    void Lines();
    void PagingChange();
    void PublicAddress();
    void PagesAndFormats();
    void LinePools();
    void ReceiverCells();
    void FireAmplifiers();
};
