// How a test failure shows a password check's answer.
#pragma once

#include "support/password_check.h"

#include <ostream>

inline void PrintTo(PasswordCheck answer, std::ostream* out)
{
    switch (answer) {
    case PasswordCheck::Accepted:
        *out << "Accepted";
        return;
    case PasswordCheck::Refused:
        *out << "Refused";
        return;
    case PasswordCheck::Busy:
        *out << "Busy";
        return;
    }
    *out << "answer " << static_cast<int>(answer);
}
