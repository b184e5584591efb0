#include "fixup/TerminalRequests.h"

#include "fixup/CommandLine.h"
#include "fixup/Texts.h"

#include <QCoreApplication>

namespace fixup {

int answerOnTerminal(const CommandLine &commandLine, QTextStream &out, QTextStream &err)
{
    const QString program = QCoreApplication::applicationName();
    switch (commandLine.request()) {
    case CommandLine::Request::Help:
        out << commandLine.helpText();
        return 0;
    case CommandLine::Request::Version:
        out << texts::versionLine(program, QStringLiteral(FIXUP_VERSION));
        return 0;
    case CommandLine::Request::Wrong:
    default:
        err << program << QStringLiteral(": ") << commandLine.error() << '\n'
            << texts::seeHelp(program) << '\n';
        return CommandLine::WrongUsageExitCode;
    }
}

} // namespace fixup
