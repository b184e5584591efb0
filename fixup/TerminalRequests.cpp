/*
 * Carries out one request of an already parsed command line and turns its outcome into an exit
 * code. Help and version only print, a password change goes through target, check, input and
 * writing in that order, a settings check prints a report, and check or repair is handed to
 * runBatch. A request that no case answers leaves the switch and ends as wrong usage.
 */
#include "fixup/TerminalRequests.h"

#include "fixup/BatchRun.h"
#include "fixup/CommandLine.h"
#include "fixup/Texts.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/PasswordInput.h"
#include "fixup/SettingsReport.h"
#include "fixup/SettingsTexts.h"
#include "fixup/SettingsWriter.h"

#include <QCoreApplication>

#include <cstdio>

namespace fixup {

namespace {

int setPasswords(const CommandLine &commandLine, QTextStream &out, QTextStream &err)
{
    const SettingsTarget target =
        settingsTarget(commandLine.systemFile(), commandLine.group(), DeploymentSettings::defaultFiles());
    // Comes before the passwords are asked for, so that a refusal here costs no typing.
    checkWritable(target);
    const PasswordPair passwords = readPasswords(::fileno(stdin), err);
    writeSettingsFile(target, settingsFileText(passwords.first, passwords.fallback, target.protection));
    out << texts::passwordsWritten(target.file) << '\n';
    return 0;
}

int checkSettings(QTextStream &out)
{
    const SettingsReport report = inspectSettings(DeploymentSettings::defaultFiles());
    out << texts::checkSettingsFile(report.file) << '\n';
    // A warning row takes the notice form whatever its passed flag says.
    for (const SettingsReport::Row &row : report.rows)
        out << (row.warning ? texts::checkNoticeRow(row.text) : texts::checkRow(row.passed, row.text)) << '\n';
    out << texts::checkVerdict(report.passed()) << '\n';
    return report.passed() ? 0 : 1;
}

} // namespace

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
    case CommandLine::Request::SetPasswords:
        try {
            return setPasswords(commandLine, out, err);
        } catch (const SettingsError &e) {
            // The streams buffer separately: flushing out first keeps earlier output ahead of the
            // error.
            out.flush();
            err << program << QStringLiteral(": ") << e.message() << ' ' << texts::nothingWritten() << '\n';
            return 1;
        }
    case CommandLine::Request::CheckSettings:
        return checkSettings(out);
    case CommandLine::Request::Check:
    case CommandLine::Request::Repair:
        // runBatch is not given out, so what is still buffered has to leave before the batch
        // writes.
        out.flush();
        return runBatch(commandLine);
    case CommandLine::Request::Run:     // main shows the dialogs; never asked here
    case CommandLine::Request::Wrong:
        break;
    }
    err << program << QStringLiteral(": ") << commandLine.error() << '\n' << texts::seeHelp(program) << '\n';
    return CommandLine::WrongUsageExitCode;
}

} // namespace fixup
