// The file of kept values itself: never over another file, flushed before the drop may run, and
// a reason in Bulgarian when it cannot be written.
#include "QtPrinters.h"

#include "ServerTestEnvironment.h"
#include <FirebirdServer.h>
#include <TestDatabase.h>

#include <fixup/DroppedValues.h>
#include <fixup/RepairTexts.h>

#include <ibclient/Database.h>
#include <ibclient/Exception.h>
#include <ibclient/Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>
#include <memory>

#include <sys/stat.h>

#include <gtest/gtest.h>

using testsupport::FirebirdServer;
using testsupport::TestDatabase;

namespace {

// The repair's transaction as keep() meets it: attached, started, USERS readable.
struct Running {
    explicit Running(const TestDatabase &fixture)
    {
        database.setLoginPrompt(false);
        database.setDatabaseName(fixture.connectionString());
        database.Params() = FirebirdServer::instance().sysdbaParams();
        database.setConnected(true);
        transaction.startWaitingAtMost(5, {QStringLiteral("USERS")});
    }
    ibclient::Database database;
    ibclient::Transaction transaction{database};
};

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The names keep() may give a file now, each with its numbered fellows up to last: for this second
// and the next two, so that the clock may tick meanwhile.
QStringList namesFromNow(const QString &folder, const QString &target, int last)
{
    QStringList names;
    const QDateTime now = QDateTime::currentDateTime();
    for (int s = 0; s < 3; ++s) {
        const QString base = QDir(folder).filePath(fixup::DroppedValues::fileName(target, now.addSecs(s)));
        names << base;
        for (int n = 2; n <= last; ++n)
            names << base.chopped(6) + QStringLiteral("-%1.jsonl").arg(n);
    }
    return names;
}

} // namespace

// A run in the same second as another, or two spellings of one database, must never overwrite the
// first one's values: the file of that name is left as it was and the new one gets its own.
TEST(DroppedValues, NeverWritesOverAFileOfTheSameName)
{
    TestDatabase fixture;
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QByteArray earlier = "{\"USER_ID\":\"1\",\"USER_DOMAINNAME\":\"kept by the run before\"}\n";
    const QStringList taken = namesFromNow(folder.path(), fixture.connectionString(), 1);
    for (const QString &name : taken) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }

    Running running(fixture);
    const QString path = fixup::DroppedValues(folder.path()).keep(running.transaction, fixture.connectionString());
    EXPECT_FALSE(taken.contains(path)) << path.toStdString();
    EXPECT_EQ(contents(path).count('\n'), 2) << "both rows of USERS";
    for (const QString &name : taken)
        EXPECT_EQ(contents(name), earlier) << name.toStdString();
    running.transaction.Commit();
}

namespace {

// What the traced flushes saw: the kept file with its size at the time, or the folder.
QStringList trace;
bool failFileFlush = false;

int tracedFsync(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        trace << QStringLiteral("fsync folder");
    } else {
        trace << QStringLiteral("fsync file of %1 bytes").arg(qint64(status.st_size));
        if (failFileFlush) {
            errno = EIO;
            return -1;
        }
    }
    return fixup::flushToDisk(fd);
}

int noRename(const char *, const char *)
{
    ADD_FAILURE() << "kept values are written in place, never renamed";
    return -1;
}

} // namespace

// The values are safe only once the file is on the disk: its whole text is flushed before keep()
// returns (and the drop may run), then the folder that names it. A flush that fails keeps nothing.
TEST(DroppedValues, FlushesTheWholeFileBeforeItReturnsAndTheFolderAfter)
{
    struct Row {
        const char *name;
        bool flushFails;
    };
    for (const Row &r : {Row{"the flush succeeds", false}, Row{"the flush fails", true}}) {
        SCOPED_TRACE(r.name);
        TestDatabase fixture;
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        const QString keptFolder = QDir(home.path()).canonicalPath() + QStringLiteral("/kept");
        trace.clear();
        failFileFlush = r.flushFails;
        const fixup::DroppedValues keeper(keptFolder, {tracedFsync, noRename});

        Running running(fixture);
        QString path;
        QString refused;
        try {
            path = keeper.keep(running.transaction, fixture.connectionString());
        } catch (const ibclient::Exception &e) {
            refused = e.message();
        }
        running.transaction.Commit();

        if (r.flushFails) {
            ASSERT_EQ(trace.size(), 1) << trace.join(QStringLiteral(", ")).toStdString();
            EXPECT_TRUE(trace[0].startsWith(QStringLiteral("fsync file of ")));
            EXPECT_TRUE(refused.contains(fixup::texts::systemReason(EIO))) << refused.toStdString();
            EXPECT_TRUE(QDir(keptFolder).entryList(QDir::Files).isEmpty()) << "a file left that is not on the disk";
            continue;
        }
        ASSERT_TRUE(refused.isEmpty()) << refused.toStdString();
        // Windows' file system makes the new entry last with the file's own flush: no folder to flush.
        QStringList expected{QStringLiteral("fsync file of %1 bytes").arg(QFileInfo(path).size())};
        if (QOperatingSystemVersion::currentType() != QOperatingSystemVersion::Windows)
            expected << QStringLiteral("fsync folder");
        EXPECT_EQ(trace, expected);
        EXPECT_GT(QFileInfo(path).size(), 0);
    }
}

// When the values cannot be kept, the message says why in the language of the rest of it.
TEST(DroppedValues, SaysInBulgarianWhyTheValuesCannotBeKept)
{
    struct Row {
        const char *name;
        int error;
        QString english; // what the system says, which the message must not
    };
    const Row rows[] = {
        {"a file where a folder should be", ENOTDIR, QStringLiteral("Not a directory")},
        {"every name of the second taken", EEXIST, QStringLiteral("File exists")},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        TestDatabase fixture;
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        QString folder = home.filePath(QStringLiteral("kept"));
        if (r.error == ENOTDIR) {
            QFile blocker(home.filePath(QStringLiteral("file")));
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
            folder = blocker.fileName() + QStringLiteral("/kept");
        } else {
            ASSERT_TRUE(QDir().mkpath(folder));
            for (const QString &name : namesFromNow(folder, fixture.connectionString(), 100)) {
                QFile file(name);
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            }
        }
        Running running(fixture);
        try {
            fixup::DroppedValues(folder).keep(running.transaction, fixture.connectionString());
            ADD_FAILURE() << "kept";
        } catch (const ibclient::Exception &e) {
            EXPECT_TRUE(e.message().contains(fixup::texts::systemReason(r.error))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(r.english)) << e.message().toStdString();
        }
        running.transaction.Commit();
    }
}

// The common reasons are told in Bulgarian; any other still names the error, so that it can be
// looked up, and says what the system says of it.
TEST(DroppedValues, TheReasonsOfTheSystemInBulgarian)
{
    for (int error : {ENOTDIR, ENOENT, EACCES, EEXIST, ENOSPC, EROFS}) {
        const QString reason = fixup::texts::systemReason(error);
        SCOPED_TRACE(reason.toStdString());
        EXPECT_FALSE(reason.isEmpty());
        EXPECT_FALSE(reason.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << "a word of the system's";
    }
    const QString other = fixup::texts::systemReason(EBUSY);
    EXPECT_TRUE(other.contains(QStringLiteral("EBUSY")) && other.contains(QStringLiteral("системна грешка")))
        << other.toStdString();
}
