/*
 * Keeps one call-event printer behind the global pointer pPrintCallEvents_G and passes queued
 * frames to it. The print target is handed over when that object is built, so one set with
 * SetCallEventPrinter reaches the output through the next RecreateCallEventPrinter.
 */
#include "zorm/diagnostics/zorm_diagnostics.h"

#include "zorm/diagnostics/core/print_call_events.h"
#include "zorm/diagnostics/qt_call_event_printer.h"
#include "zorm/shell/core/document.h"
#include "zorm/shell/core/frame_services.h"

ZormDiagnostics::ZormDiagnostics() : m_callEventPrinter(std::make_shared<QtCallEventPrinter>()) {}

ZormDiagnostics::~ZormDiagnostics()
{
    DeleteCallEventPrinter();
}

void ZormDiagnostics::RecreateCallEventPrinter()
{
    DeleteCallEventPrinter();
    const CZORMWinDoc* doc = ZormFrame::Doc();
    // With no document open, a default-constructed database supplies the names, so a printer
    // object is still made.
    const std::unique_ptr<Dbase> names = doc ? doc->GetSysDbase() : std::make_unique<Dbase>();
    pPrintCallEvents_G = new PrintCallEvents(*names, m_callEventPrinter);
}

void ZormDiagnostics::DeleteCallEventPrinter()
{
    // The global is cleared before the delete, so HasCallEventPrinter and QueueCallEvent already
    // answer false while the destructor runs.
    PrintCallEvents* printer = pPrintCallEvents_G;
    pPrintCallEvents_G = nullptr;
    delete printer;
}

bool ZormDiagnostics::HasCallEventPrinter()
{
    return pPrintCallEvents_G != nullptr;
}

bool ZormDiagnostics::QueueCallEvent(const std::uint8_t* frame, int length)
{
    return pPrintCallEvents_G && pPrintCallEvents_G->AddEvent(frame, length);
}

void ZormDiagnostics::SetCallEventPrinter(std::shared_ptr<CallEventPrinter> printer)
{
    m_callEventPrinter = printer ? std::move(printer) : std::make_shared<QtCallEventPrinter>();
}
