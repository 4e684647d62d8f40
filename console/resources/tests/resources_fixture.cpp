/*
 * Fills the resource database with default records before each test and empties it afterwards, and
 * hands out its channel records. The service log is cleared last in the setup, so a test sees only
 * calls it caused itself.
 */
#include "resources_fixture.h"

#include "console/services/console_strings.h"
#include "console/services/misc_variables.h"
#include "console/testing/console_variables.h"

ResourcesTest::ResourcesTest()
{
    ResetConsoleVariables();
    LoadConsoleStrings();
    services.shell.mainWindowAnswer = &mainWindow;
    SysResDb_G.BuildDefaultRecords();
    services.log.Clear();
}

ResourcesTest::~ResourcesTest()
{
    // The records go while the recording services and link still exist, since members are
    // destroyed after this body.
    SysResDb_G.RemoveAllRecords();
    ResetConsoleVariables();
}

ChannelObjectDbase& ResourcesTest::Channel(int index)
{
    return Find<ChannelObjectDbase>(KIND_CHANNEL, index);
}

ChannelObjectDbase& ResourcesTest::DefineChannel(int index)
{
    ChannelObjectDbase& channel = Channel(index);
    channel.SetDefined(true);
    channel.SetEnabled(true);
    channel.m_accessible = 1;
    return channel;
}
