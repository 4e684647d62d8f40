/*
 * Keeps the one installed services pointer, null until some are set.
 */
#include "support/widgets/shellservices.h"

namespace {
ShellServices* g_services = nullptr;
}

void SetShellServices(ShellServices* services)
{
    g_services = services;
}

ShellServices* GetShellServices()
{
    return g_services;
}
