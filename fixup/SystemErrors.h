#pragma once

#include <QString>

// What the system calls its errors (errno's values), for the reasons the texts give.
namespace fixup {

// Its symbolic name ("EBUSY"), which a search finds; empty for one the system does not name.
QString systemErrorName(int error);
// What the system says of it, in the system's words.
QString systemErrorText(int error);
// EDQUOT where the system has it, else -1 (Windows counts an exceeded quota as a full disk).
int quotaExceededError();

} // namespace fixup
