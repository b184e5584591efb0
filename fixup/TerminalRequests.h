#pragma once

#include <QTextStream>

namespace fixup {

class CommandLine;

// Answers every request of the command line but the run itself, on the
// terminal, with no window (--check and --repair included): needs a
// QCoreApplication, never a display.
// Returns the exit code.
int answerOnTerminal(const CommandLine &commandLine, QTextStream &out, QTextStream &err);

} // namespace fixup
