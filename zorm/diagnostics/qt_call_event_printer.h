// The program's call event printer: each pass is one document on the PC's default printer, one
// event a line in a fixed-pitch font, a new page when a page is full. No default printer, or one
// in an error state, is not ready. Given a file, it prints into that PDF file instead, always
// ready. Used from the printer thread only.
#pragma once

#include "zorm/diagnostics/core/call_event_printer.h"

#include <QString>

#include <memory>

class QPainter;
class QPrinter;

class QtCallEventPrinter : public CallEventPrinter {
public:
    explicit QtCallEventPrinter(QString pdfFile = {});
    ~QtCallEventPrinter() override;

    bool IsReady() override;
    bool BeginDocument(const std::string& name) override;
    bool WriteLine(const std::string& bytes) override;
    void EndDocument() override;

private:
    QString m_pdfFile;
    std::unique_ptr<QPrinter> m_printer;
    std::unique_ptr<QPainter> m_painter;
    int m_nextLine = 0;
    int m_lineHeight = 0;
    int m_ascent = 0;
};
