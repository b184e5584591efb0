#pragma once

#include <QString>

namespace fixup {

// The folder of what the program keeps for the user between runs (the kept values among it), in
// '/' form: $XDG_STATE_HOME/fixup, else ~/.local/state/fixup on Linux; %LOCALAPPDATA%\fixup on
// Windows. Empty when the system names none.
QString stateFolder();

} // namespace fixup
