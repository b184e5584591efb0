#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>

#include <optional>

namespace fixup {

// The program's command line. Parsing needs no application object, so that
// main can choose a windowless one for every request but the run itself.
class CommandLine {
public:
    enum class Request {
        Run,            // the dialogs, as without arguments (optionally with a given path)
        Help,
        Version,
        SetPasswords,
        CheckSettings,
        Check,          // --check: many databases, nothing changed, no display
        Repair,         // --repair: many databases, no display
        Wrong,          // the command line is wrong: error() says why
    };

    // A wrong command line ends the program with this code, no window shown.
    static constexpr int WrongUsageExitCode = 2;
    static constexpr int DefaultJobs = 4;
    // More threads than this only queue at the server.
    static constexpr int MaxJobs = 64;
    static constexpr int DefaultTimeout = 30;
    static constexpr int MaxTimeout = 3600;

    CommandLine();

    // arguments[0] is the program.
    Request parse(const QStringList &arguments);

    Request request() const { return m_request; }
    // Run: the path named on the command line, if any.
    const std::optional<QString> &databaseFile() const { return m_databaseFile; }
    // SetPasswords: the system-wide file instead of the user's, and the group that may read it.
    bool systemFile() const { return m_systemFile; }
    const QString &group() const { return m_groupName; }
    const QString &error() const { return m_error; }
    // Check and Repair: the targets named as arguments, the lists given with --from
    // (read later, "-" for standard input), how many run at once, JSON Lines.
    const QStringList &targets() const { return m_targets; }
    const QStringList &targetLists() const { return m_targetLists; }
    int jobs() const { return m_jobs; }
    bool json() const { return m_json; }
    // Seconds each attachment attempt may wait for a server.
    int timeout() const { return m_timeout; }
    // Repair: where the dropped values go; empty for the default folder.
    const QString &keepDropped() const { return m_keepDropped; }

    // Needs a QCoreApplication (the program's name comes from it).
    QString helpText() const;

private:
    Request parseMany(const QStringList &targets);

    QCommandLineParser m_parser;
    QCommandLineOption m_help;
    QCommandLineOption m_version;
    QCommandLineOption m_setPasswords;
    QCommandLineOption m_system;
    QCommandLineOption m_groupOption;
    QCommandLineOption m_checkSettings;
    QCommandLineOption m_check;
    QCommandLineOption m_repair;
    QCommandLineOption m_jobsOption;
    QCommandLineOption m_from;
    QCommandLineOption m_jsonOption;
    QCommandLineOption m_timeoutOption;
    QCommandLineOption m_keepDroppedOption;

    Request m_request = Request::Run;
    std::optional<QString> m_databaseFile;
    bool m_systemFile = false;
    QString m_groupName;
    QString m_error;
    QStringList m_targets;
    QStringList m_targetLists;
    int m_jobs = DefaultJobs;
    bool m_json = false;
    int m_timeout = DefaultTimeout;
    QString m_keepDropped;
};

// The arguments as Qt reads them, without an application object: on Unix argv from the local
// 8-bit form; on Windows the command line as typed (argv there holds the ANSI code page's
// substitutes for the characters it lacks, so argc and argv are not read).
QStringList argumentsOf(int argc, char *argv[]);

} // namespace fixup
