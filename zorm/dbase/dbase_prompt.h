// How the database model speaks to the user: the few messages its repairs and conversions show
// go through one process-wide prompt that the program fills with its message box (a test fills
// it with a recording fake). With no prompt set nothing is shown and the answer is 0.
#pragma once

#include <string>

// The box's style word, as the program's message box takes it: buttons in bits 0-3, the icon in
// bits 4-7, the default button in bits 8-11.
inline constexpr unsigned MB_OK = 0x0;
inline constexpr unsigned MB_OKCANCEL = 0x1;
inline constexpr unsigned MB_YESNOCANCEL = 0x3;
inline constexpr unsigned MB_YESNO = 0x4;
inline constexpr unsigned MB_ICONERROR = 0x10;
inline constexpr unsigned MB_ICONQUESTION = 0x20;
inline constexpr unsigned MB_ICONEXCLAMATION = 0x30;
inline constexpr unsigned MB_ICONINFORMATION = 0x40;
inline constexpr unsigned MB_DEFBUTTON2 = 0x100;
inline constexpr unsigned MB_DEFBUTTON3 = 0x200;

class DbasePrompt {
public:
    virtual ~DbasePrompt() = default;

    // Shows the message modally and answers the id of the button that closed it. The box closes
    // itself with `autoResult` after `timeoutSeconds` (0: it waits for the user).
    virtual int ShowMessage(const std::string& text, unsigned type, int autoResult, int timeoutSeconds) = 0;
    // Whether the document is comparing two databases (a comparison shows no conversion message).
    virtual bool IsComparing() const = 0;
};

// The prompt in use (null: none); the caller keeps it alive while it is set.
void SetDbasePrompt(DbasePrompt* prompt);
DbasePrompt* GetDbasePrompt();

// Through the prompt in use; 0 and false without one.
int ShowDbaseMessage(const std::string& text, unsigned type, int autoResult, int timeoutSeconds);
bool DbaseIsComparing();
