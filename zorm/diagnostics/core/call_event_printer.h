// Where the call event printer's lines go: the program's printer prints them on the PC's default
// printer, a test's printer records them. The printer thread is the only caller.
#pragma once

#include <string>

class CallEventPrinter {
public:
    virtual ~CallEventPrinter() = default;
    // Whether there is a printer to print on and it is in a state to print now.
    virtual bool IsReady() = 0;
    // A new document of that name; false when it could not be started.
    virtual bool BeginDocument(const std::string& name) = 0;
    // One line of the document, its bytes as built (Windows-1252 text ending with a line feed and
    // a carriage return); false when it could not be printed.
    virtual bool WriteLine(const std::string& bytes) = 0;
    // The document ended and handed to the printer.
    virtual void EndDocument() = 0;
};
