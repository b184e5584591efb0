#include "fixup/BatchRun.h"

#include "fixup/BatchReport.h"
#include "fixup/BatchRunner.h"
#include "fixup/CommandLine.h"
#include "fixup/Console.h"
#include "fixup/DatabaseCheck.h"
#include "fixup/DroppedValues.h"
#include "fixup/ProcessFrame.h"
#include "fixup/ServerLogins.h"
#include "fixup/StopSignals.h"
#include "fixup/TargetList.h"
#include "fixup/Texts.h"

#include <ibclient/ClientApi.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <atomic>
#include <cstdio>

namespace fixup {

namespace {

int failWith(QTextStream &err, const QString &message, int code)
{
    err << QCoreApplication::applicationName() << QStringLiteral(": ") << message << '\n';
    err.flush();
    return code;
}

// Only a terminal gets the progress line: it is redrawn in place with a carriage return.
class ProgressLine {
public:
    ProgressLine(QTextStream &err) : m_err(err), m_shown(errorIsTerminal()) {}
    bool shown() const { return m_shown; }
    void draw(const QString &text)
    {
        if (!m_shown)
            return;
        m_err << eraseLine(m_drawn) << text;
        m_err.flush();
        m_drawn = text.size();
    }
    void clear()
    {
        if (!m_shown)
            return;
        m_err << eraseLine(m_drawn);
        m_err.flush();
        m_drawn = 0;
    }

private:
    QTextStream &m_err;
    bool m_shown;
    qsizetype m_drawn = 0;
};

} // namespace

int runBatch(const CommandLine &commandLine, const QStringList &settingsFiles)
{
    StandardText standardOutput(stdout);
    StandardText standardError(stderr);
    QTextStream &out = standardOutput.stream();
    QTextStream &err = standardError.stream();

    QStringList named = commandLine.targets();
    for (const QString &list : commandLine.targetLists()) {
        const std::optional<QString> text = readTargetList(list);
        if (!text)
            return failWith(err, texts::targetListUnreadable(list), CommandLine::WrongUsageExitCode);
        int refusedLine = 0;
        const std::optional<QStringList> listed = targetsFromText(*text, &refusedLine);
        if (!listed)
            return failWith(err, texts::targetListNulByte(list, refusedLine), CommandLine::WrongUsageExitCode);
        named << *listed;
    }
    // A database named twice, in whatever spelling, runs once, where it was first named.
    const QStringList targets = distinctTargets(named, QDir::currentPath());
    if (targets.isEmpty())
        return failWith(err, texts::noTargets(), CommandLine::WrongUsageExitCode);

    // Before the client library is loaded and before any thread of the run exists.
    const StopSignals stopSignals;
    const std::atomic<bool> &interrupted = stopSignals.stopped();

    useUtf8CharacterTypes();
    // Read once, here, so that the workers share nothing that changes.
    Passwords passwords;
    try {
        DeploymentSettings settings(settingsFiles);
        passwords = {settings.FirstPassword(), settings.FallbackPassword()};
        ibclient::ClientApi::library(); // a missing client library stops the run before any target starts
    } catch (const ibclient::Exception &e) {
        return failWith(err, e.message(), 1);
    }

    const bool repair = commandLine.request() == CommandLine::Request::Repair;
    ServerLogins servers;
    const BatchLogin login{passwords, commandLine.timeout(), &servers};
    const DroppedValues keeper(commandLine.keepDropped().isEmpty() ? DroppedValues::defaultFolder()
                                                                   : commandLine.keepDropped());
    BatchRunner::Work work = [repair, &login, &keeper](const QString &target) {
        return repair ? repairDatabase(target, login, &keeper) : checkDatabase(target, login);
    };
    BatchReport report(repair ? BatchReport::Mode::Repair : BatchReport::Mode::Check, int(targets.size()),
                       commandLine.json());
    ProgressLine progress(err);
    QElapsedTimer clock;
    clock.start();

    BatchRunner runner(targets, commandLine.jobs(), work, interrupted);
    // The targets put back while another found out what their server takes go on once it has.
    servers.onTurnEnded([&runner] { runner.tryAgain(); });
    runner.start();
    progress.draw(report.progress(0));
    bool told = false;
    // The wait is short only to keep the elapsed time of the progress line moving and to
    // notice Ctrl+C while every target is still running.
    const auto tick = std::chrono::milliseconds(progress.shown() ? 250 : 100);
    while (!runner.done()) {
        const std::optional<FinishedTarget> finished = runner.next(tick);
        if (interrupted.load() && !told) {
            told = true;
            progress.clear();
            err << texts::interrupting() << '\n';
            err.flush();
        }
        if (finished) {
            progress.clear();
            out << report.add(*finished) << '\n';
            out.flush();
        }
        progress.draw(report.progress(clock.elapsed()));
    }
    progress.clear();
    err << report.summary(clock.elapsed()) << '\n';
    err.flush();
    return report.exitCode(stopSignals.reason());
}

} // namespace fixup
