#pragma once

#include "fixup/DeploymentSettings.h"

#include <QStringList>

namespace fixup {

class CommandLine;

// --check and --repair: every target of the command line and its lists, side by side,
// a line on stdout as each finishes, a progress line on stderr when that is a terminal,
// the summary on stderr at the end. A stop (Ctrl+C, SIGTERM, SIGHUP; on Windows Ctrl+C,
// Ctrl+Break, the console closed) starts no new target and lets the running ones end (see
// StopSignals). Needs no display and no application object beyond a QCoreApplication. Returns
// the exit code.
int runBatch(const CommandLine &commandLine, const QStringList &settingsFiles = DeploymentSettings::defaultFiles());

} // namespace fixup
