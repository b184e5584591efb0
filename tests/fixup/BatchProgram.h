// The real program as --check and --repair run it, with no display of any kind: its
// settings, state and working folders private to the test, its lines parsed back.
#pragma once

#include "QtPrinters.h"

#include <FirebirdServer.h>
#include <TestDatabase.h>

#include <fixup/BatchReport.h>
#include <fixup/DeploymentSettings.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace fixup {
// Found by gtest through the enum's namespace.
inline void PrintTo(Verdict verdict, std::ostream *out)
{
    *out << statusWord(verdict).toStdString();
}
} // namespace fixup

namespace batchtest {

// Whether the leak checker is built in: some runs it cannot trace turn it off.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FIXUP_TEST_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(FIXUP_TEST_UNDER_ASAN)
constexpr bool leakCheckerBuilt = true;
#else
constexpr bool leakCheckerBuilt = false;
#endif

using fixup::Verdict;
using testsupport::FirebirdServer;
using testsupport::TestDatabase;

// Contains USER_DOMAINNAME, the text the check looks for in the rows of SELFUPDATES. With such a
// row a repair only grants; without one it also drops the three columns from USERS.
inline const QString marker = QStringLiteral("update 7: ALTER TABLE USERS ADD USER_DOMAINNAME VARCHAR(100)");
// The test table takes element 0 alone for the case where only admnaccount has its rights, so the
// order of the two statements matters.
inline const QStringList grantedRight = {
    QStringLiteral("grant all on SELFUPDATES to admnaccount with grant option"),
    QStringLiteral("grant all on SELFUPDATES to syscreat with grant option"),
};
// Brings USERS to the state a repair leaves when there is no marker, so a test can start from an
// already finished database.
inline const QString dropColumns =
    QStringLiteral("ALTER TABLE USERS DROP USER_DOMAINNAME, DROP USER_DOMAINUSER, DROP USER_DOMAINSID");

// An unknown status gives Verdict(-1), the value a Line starts with, so the comparison in the test
// reports it instead of this lookup.
inline Verdict verdictOf(const QString &status)
{
    static const QHash<QString, Verdict> words = {{"up-to-date", Verdict::UpToDate},
                                                  {"needs-repair", Verdict::NeedsRepair},
                                                  {"repaired", Verdict::Repaired},
                                                  {"error", Verdict::Error}};
    return words.value(status, Verdict(-1));
}

// QHash::value() returns a Line with these defaults for a target that has no line, so a missing
// answer shows up as a wrong verdict.
struct Line {
    Verdict verdict = Verdict(-1);
    QString message;
};

// lineCount is kept beside the hash because a target printed twice would overwrite its entry there
// and leave only one. exitCode stays -1 when the program did not end in time or was ended by a
// signal.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
    QHash<QString, Line> lines; // by target
    int lineCount = 0;
};

// Every line must parse, exactly four keys, each target once.
inline void parseJsonLines(Outcome &outcome)
{
    for (const QString &text : outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        ++outcome.lineCount;
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(text.toUtf8(), &error).object();
        // A failed ASSERT leaves only this void function: finish() still returns the outcome, with
        // the lines parsed so far.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << text.toStdString();
        // QJsonObject gives its keys sorted, so the list is alphabetical whatever order the
        // program prints them in.
        EXPECT_EQ(object.keys(), (QStringList{"message", "ms", "status", "target"})) << text.toStdString();
        EXPECT_TRUE(object.value(QStringLiteral("message")).isString());
        EXPECT_TRUE(object.value(QStringLiteral("ms")).isDouble());
        // toInteger() falls back to -1 for a number that is not whole, so 1.5 fails here as well
        // as a negative time.
        EXPECT_GE(object.value(QStringLiteral("ms")).toInteger(-1), 0);
        const QString target = object.value(QStringLiteral("target")).toString();
        // Must come before the insert, which would silently replace the earlier line.
        EXPECT_FALSE(outcome.lines.contains(target)) << "twice: " << target.toStdString();
        outcome.lines.insert(target, {verdictOf(object.value(QStringLiteral("status")).toString()),
                                      object.value(QStringLiteral("message")).toString()});
    }
}

// "target: verdict" or "target: verdict — reason", the verdict in Bulgarian.
inline void parseTextLines(Outcome &outcome)
{
    const Verdict all[] = {Verdict::UpToDate, Verdict::NeedsRepair, Verdict::Repaired, Verdict::Error};
    for (const QString &text : outcome.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        ++outcome.lineCount;
        bool matched = false;
        for (Verdict verdict : all) {
            const QString word = QStringLiteral(": ") + fixup::verdictText(verdict);
            const qsizetype at = text.lastIndexOf(word);
            if (at < 0)
                continue;
            const QString rest = text.mid(at + word.size());
            // What follows the verdict must be nothing or a reason. This refuses a verdict text
            // that is merely the start of a longer word or phrase.
            if (!rest.isEmpty() && !rest.startsWith(QStringLiteral(" — ")))
                continue;
            // mid(3) drops the space, the dash and the second space; an empty rest stays empty. A
            // repeated target replaces its entry here without a complaint, and only lineCount
            // tells.
            outcome.lines.insert(text.left(at), {verdict, rest.mid(3)});
            matched = true;
            break;
        }
        EXPECT_TRUE(matched) << text.toStdString();
    }
}

class Program {
public:
    // The folders come first, since opening the settings file for writing does not create them.
    // Both passwords start out right, so a test that is not about passwords need not set them.
    Program()
    {
        // EXPECT and not ASSERT: a fatal assertion returns from the function, which gtest does not
        // allow in a constructor.
        EXPECT_TRUE(m_config.isValid());
        QDir(m_config.path()).mkpath(QStringLiteral("home/fixup"));
        QDir(m_config.path()).mkpath(QStringLiteral("system"));
        const QString right = FirebirdServer::instance().sysdbaPassword();
        setPasswords(right, right);
    }

    // Replaces the whole file, so it can be called again between runs. The file is closed, and so
    // flushed, when the function returns, before any program is started on it.
    void setPasswords(const QString &first, const QString &fallback)
    {
        QFile file(settingsFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Narrowed to the owner before the passwords are written, not after.
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        // The two-argument arg() fills both places in one pass, so a first password that contains
        // "%2" is not filled in again.
        file.write(QStringLiteral("[Connection]\nFirstPassword=%1\nFallbackPassword=%2\n")
                       .arg(fixup::settingsValueText(first), fixup::settingsValueText(fallback))
                       .toUtf8());
    }
    void removeSettings() { QFile::remove(settingsFile()); }

    // Started with no display at all: a window, or merely a QApplication, would end the
    // program with an error instead of an answer.
    void start(QProcess &program, const QStringList &arguments, const QString &folder = QString()) const
    {
        start(program, QStringLiteral(FIXUP_PROGRAM), arguments, folder);
    }
    void start(QProcess &program, const QString &file, const QStringList &arguments,
               const QString &folder = QString()) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.filePath(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_DIRS"), m_config.filePath(QStringLiteral("system")));
        // Kept values of the repairs go here, never into the home folder of whoever runs the tests.
        environment.insert(QStringLiteral("XDG_STATE_HOME"), stateHome());
        // The same places on Windows, where only the user's folders count.
        environment.insert(QStringLiteral("APPDATA"), QDir::toNativeSeparators(m_config.filePath(QStringLiteral("home"))));
        environment.insert(QStringLiteral("LOCALAPPDATA"), QDir::toNativeSeparators(stateHome()));
        program.setProcessEnvironment(environment);
        if (!folder.isEmpty())
            program.setWorkingDirectory(folder);
        program.start(file, arguments);
    }

    // The same under a terminal of its own (script(1) gives it one), standard output and
    // error both on it, as a person at the keyboard sees them.
    QString runOnTerminal(const QStringList &arguments) const
    {
        // script takes the command as one string for a shell, so each argument is put in single
        // quotes. An argument must therefore have no single quote of its own.
        QStringList quoted{QStringLiteral(FIXUP_PROGRAM)};
        for (const QString &argument : arguments)
            quoted << QLatin1Char('\'') + argument + QLatin1Char('\'');
        QProcess program;
        // -q leaves out script's own messages, -e passes on the exit code, -c gives the command,
        // and the recording goes to /dev/null.
        start(program, QStringLiteral("script"), {"-qec", quoted.join(QLatin1Char(' ')), "/dev/null"});
        EXPECT_TRUE(program.waitForFinished(120000));
        return QString::fromUtf8(program.readAllStandardOutput());
    }

    // A run that waits on a timeout gives its own, tighter bound; the default is well inside
    // ctest's limit, so that a run which does not end fails here, by name.
    static constexpr int DefaultBoundSeconds = 200;

    Outcome run(const QStringList &arguments, const QString &folder = QString(),
                int boundSeconds = DefaultBoundSeconds) const
    {
        QProcess program;
        start(program, arguments, folder);
        return finish(program, arguments.contains(QStringLiteral("--json")), QByteArray(), boundSeconds);
    }

    static Outcome finish(QProcess &program, bool json, const QByteArray &readBefore = QByteArray(),
                          int boundSeconds = DefaultBoundSeconds)
    {
        Outcome outcome;
        // A test with a bound of its own may have waited for the end already.
        if (program.state() != QProcess::NotRunning && !program.waitForFinished(boundSeconds * 1000)) {
            ADD_FAILURE() << "the program did not end within " << boundSeconds << " s";
            program.kill();
            program.waitForFinished();
            return outcome;
        }
        outcome.exitCode = program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1;
        outcome.out = QString::fromUtf8(readBefore + program.readAllStandardOutput());
        outcome.err = QString::fromUtf8(program.readAllStandardError());
        if (json)
            parseJsonLines(outcome);
        else
            parseTextLines(outcome);
        // Not a terminal: the summary alone, never a progress line redrawn in place.
        EXPECT_FALSE(outcome.err.contains(QLatin1Char('\r'))) << outcome.err.toStdString();
        return outcome;
    }

    QString settingsFile() const { return m_config.filePath(QStringLiteral("home/fixup/fixup.conf")); }
    QString stateHome() const { return m_config.filePath(QStringLiteral("state")); }

private:
    // The folder is deleted together with the Program, which must therefore outlive the processes
    // started from it.
    QTemporaryDir m_config;
};

// What the check must leave as it found: privileges, columns, formats (a DDL adds one), rows.
inline QStringList snapshot(const TestDatabase &database)
{
    // One flat list, so that two states compare with ==. The queries are sorted, as the server
    // promises no order without it.
    QStringList all;
    const QString queries[] = {
        QStringLiteral("select rdb$user, rdb$privilege, rdb$grant_option, rdb$field_name, rdb$grantor, "
                       "rdb$relation_name from rdb$user_privileges order by 1, 2, 3, 4, 5, 6"),
        QStringLiteral("select rdb$relation_name, rdb$field_name, rdb$field_position from rdb$relation_fields "
                       "where rdb$system_flag = 0 order by 1, 2"),
        QStringLiteral("select rdb$relation_id, rdb$format from rdb$formats order by 1, 2"),
    };
    // The separator marks where one query ends, so equal lists also mean equal rows query by
    // query.
    for (const QString &query : queries)
        all << database.rows(query) << QStringLiteral("--");
    const QStringList tables = database.rows(QStringLiteral(
        "select rdb$relation_name from rdb$relations where rdb$system_flag = 0 order by 1"));
    // The layer reads no blob: its text comes cast.
    for (const QString &table : tables)
        all << table << database.rows(table == QLatin1String("SELFUPDATES")
                                          ? QStringLiteral("select SU_ID, SU_NAME, cast(SU_BLOB as varchar(4000)) "
                                                           "from SELFUPDATES order by 1")
                                          : QStringLiteral("select * from %1 order by 1").arg(table));
    return all;
}

} // namespace batchtest
