#include "console/testing/recording_services.h"

RecordingServices::RecordingServices()
{
    ConsoleServices::SetShell(&shell);
    ConsoleServices::SetChannelControl(&channelControl);
    ConsoleServices::SetObjectViews(&objectViews);
    ConsoleServices::SetCallerId(&callerId);
    ConsoleServices::SetPaging(&paging);
}

RecordingServices::~RecordingServices()
{
    ConsoleServices::Clear();
}
