#pragma once

#include <functional>

namespace fixup {

class RunUi;

// Puts a UTF-8 character type (LC_CTYPE) in force for the whole process when
// the environment gives another one (LANG unset leaves "C"). The database client
// reads the database name, the user name and the password in the process's
// character set, and they are handed to it in Qt's local 8-bit form, UTF-8:
// without this step no non-ASCII path or password could attach. The first step
// of runProcess; a test that attaches without runProcess calls it itself. Nothing to do on
// Windows, where Qt's local 8-bit form is the ANSI code page whatever the C runtime's locale.
void useUtf8CharacterTypes();

// Runs useUtf8CharacterTypes, then every unit's start-up in link order, then the run, then the units'
// shut-downs in reverse order on every path. An error escaping the run is
// reported through ui and gives exit code 1; otherwise the code is 0.
int runProcess(RunUi &ui, const std::function<void()> &run);

} // namespace fixup
