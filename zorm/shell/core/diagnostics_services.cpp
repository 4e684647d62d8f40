/*
 * Gives callers one shared DiagnosticsServices, with a default instance standing in while none is
 * set.
 */
#include "zorm/shell/core/diagnostics_services.h"

namespace {

DiagnosticsServices g_noDiagnostics;
DiagnosticsServices* g_diagnostics = nullptr;

}  // namespace

DiagnosticsServices& Diagnostics()
{
    return g_diagnostics ? *g_diagnostics : g_noDiagnostics;
}

void SetDiagnosticsServices(DiagnosticsServices* services)
{
    // Only the pointer is kept, so the object must outlive its use here; null brings the default
    // back.
    g_diagnostics = services;
}
