/*
 * Prints text lines as one document, using a QPainter on a QPrinter. BeginDocument creates the
 * pair and measures the font, WriteLine draws at a running vertical offset and turns the page when
 * needed, and EndDocument finishes the job and frees both. WriteLine fails while no document is
 * open.
 */
#include "zorm/diagnostics/qt_call_event_printer.h"

#include "support/codepage.h"
#include "support/syserrx.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

namespace {

constexpr int kPointSize = 10;

// The line's text without the line feed and carriage return that end it.
QString LineText(const std::string& bytes)
{
    std::string_view text = bytes;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    return QString::fromStdString(cp1252_to_utf8(text));
}

}  // namespace

QtCallEventPrinter::QtCallEventPrinter(QString pdfFile) : m_pdfFile(std::move(pdfFile)) {}

QtCallEventPrinter::~QtCallEventPrinter()
{
    EndDocument();
}

bool QtCallEventPrinter::IsReady()
{
    if (!m_pdfFile.isEmpty())
        return true;
    const QPrinterInfo printer = QPrinterInfo::defaultPrinter();
    return !printer.isNull() && printer.state() != QPrinter::Error;
}

bool QtCallEventPrinter::BeginDocument(const std::string& name)
{
    // A document still open is finished first, so its painter is gone before its printer is
    // replaced.
    EndDocument();
    if (m_pdfFile.isEmpty()) {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (info.isNull())
            return false;
        m_printer = std::make_unique<QPrinter>(info);
    } else {
        m_printer = std::make_unique<QPrinter>();
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(m_pdfFile);
    }
    m_printer->setDocName(QString::fromStdString(name));
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_printer.get())) {
        SYSERR_PRINT(4, "The call event document could not be started on %s.",
                     m_printer->printerName().toLocal8Bit().constData());
        m_painter.reset();
        m_printer.reset();
        return false;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(kPointSize);
    m_painter->setFont(font);
    // The metrics are taken for the printer, whose resolution differs from the screen's; screen
    // metrics would give the wrong line spacing on paper.
    const QFontMetrics metrics(font, m_printer.get());
    m_lineHeight = metrics.lineSpacing();
    m_ascent = metrics.ascent();
    m_nextLine = 0;
    return true;
}

bool QtCallEventPrinter::WriteLine(const std::string& bytes)
{
    if (!m_painter || !m_painter->isActive())
        return false;
    // The new page comes before a line that would cross the bottom edge. With a height of 100 and
    // lines of 30, three lines start at 0, 30 and 60, and the fourth would end at 120, so it opens
    // a page. The test for 0 avoids turning a page that is still empty.
    if (m_nextLine > 0 && m_nextLine + m_lineHeight > m_printer->height()) {
        if (!m_printer->newPage())
            return false;
        m_nextLine = 0;
    }
    // drawText places the baseline, so the ascent is added to the top of the line.
    m_painter->drawText(0, m_nextLine + m_ascent, LineText(bytes));
    m_nextLine += m_lineHeight;
    return m_painter->isActive();
}

void QtCallEventPrinter::EndDocument()
{
    if (m_painter && m_painter->isActive())
        m_painter->end();
    // The painter goes before the printer, because a QPainter must not outlive the device it
    // paints on.
    m_painter.reset();
    m_printer.reset();
}
