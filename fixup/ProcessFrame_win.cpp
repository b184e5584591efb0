#include "fixup/ProcessFrame.h"

namespace fixup {

// The process has no character type of its own to put in force here: what the client library is
// handed is the text in the ANSI code page, as the Windows client reads it.
void useUtf8CharacterTypes() {}

} // namespace fixup
