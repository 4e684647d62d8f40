/*
 * Holds one file-local integer, 0 at start, behind a getter and a setter.
 */
#include "zorm/editors/common/installation_variant.h"

namespace {

int g_installationVariant = 0;

}  // namespace

int InstallationVariant()
{
    return g_installationVariant;
}

void SetInstallationVariant(int variant)
{
    g_installationVariant = variant;
}
