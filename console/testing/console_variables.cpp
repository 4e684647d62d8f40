/*
 * Puts process-wide variables back to start values, first those set here by name, then those of
 * ResetAll and ResetSettings.
 */
#include "console/testing/console_variables.h"

#include "console/services/misc_variables.h"

void ResetConsoleVariables()
{
    CMiscVariables::m_iLinkState = 0;
    CMiscVariables::m_bLinkConnected = false;
    CMiscVariables::m_bSixteenLinkFrames = true;
    CMiscVariables::m_pDemoSimulator = nullptr;
    CMiscVariables::m_csUserName.clear();
    CMiscVariables::ResetAll();
    CMiscVariables::ResetSettings();
}
