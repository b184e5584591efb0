#include "fixup/Console.h"

#include <unistd.h>

namespace fixup {

// The terminal reads the locale's character set, UTF-8 wherever the program's Bulgarian can be
// shown at all: nothing to set up.
ConsoleText::ConsoleText() = default;
ConsoleText::~ConsoleText() = default;

bool errorIsTerminal()
{
    return ::isatty(STDERR_FILENO) == 1;
}

} // namespace fixup
