/*
 * Turns a help request into a posted message, looking the main window up on each call.
 */
#include "console/shell/help_request.h"

#include "console/services/console_services.h"
#include "platform/message_target.h"

void PostHelpTopic(unsigned topic)
{
    if (platform::MessageTarget* mainWindow = ConsoleServices::Shell().MainWindow())
        mainWindow->Post(WM_USER_SHOW_HELP, topic, 0);
}
