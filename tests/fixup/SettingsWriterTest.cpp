// The writer's calls that make a new settings file last, traced in the order they come.
#include "QtPrinters.h"

#include <fixup/DeploymentSettings.h>
#include <fixup/DurableFile.h>
#include <fixup/SettingsWriter.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>

namespace {

// What the traced calls saw, each path named by its part: the folder, the settings file, or the
// temporary file beside it. One test at a time uses them.
QString folder;
QStringList trace;
bool failTemporaryFlush = false;

QString role(const QString &path)
{
    if (path == folder)
        return QStringLiteral("folder");
    if (path == folder + QStringLiteral("/fixup.conf"))
        return QStringLiteral("file");
    if (path.startsWith(folder + QStringLiteral("/.fixup.conf.")))
        return QStringLiteral("temporary");
    return QStringLiteral("elsewhere:") + path;
}

int tracedFsync(int fd)
{
    const QString path = QFile::symLinkTarget(QStringLiteral("/proc/self/fd/%1").arg(fd));
    const QString what = role(path);
    // The size shows whether the whole text was written before the flush.
    trace << (what == QLatin1String("temporary") ? QStringLiteral("fsync temporary of %1 bytes").arg(QFileInfo(path).size())
                                                 : QStringLiteral("fsync ") + what);
    if (failTemporaryFlush && what == QLatin1String("temporary")) {
        errno = EIO;
        return -1;
    }
    return ::fsync(fd);
}

int tracedRename(const char *from, const char *to)
{
    trace << QStringLiteral("rename %1 to %2").arg(role(QFile::decodeName(from)), role(QFile::decodeName(to)));
    return ::rename(from, to);
}

TEST(SettingsWriter, FlushesTheTemporaryFileBeforeTheRenameAndTheFolderAfterIt)
{
    const QByteArray text = fixup::settingsFileText(QStringLiteral("first7p"), QStringLiteral("fallback9"));
    const QByteArray old = "[Connection]\nFirstPassword=old7pwd\nFallbackPassword=oldfallbk\n";
    const QString bytes = QString::number(text.size());
    struct Row {
        const char *name;
        bool oldFile;
        bool flushFails;
        QStringList trace;
    };
    const Row rows[] = {
        {"a new file", false, false,
         {"fsync temporary of " + bytes + " bytes", "rename temporary to file", "fsync folder"}},
        {"in place of an old file", true, false,
         {"fsync temporary of " + bytes + " bytes", "rename temporary to file", "fsync folder"}},
        // Nothing is renamed that did not reach the disk.
        {"the flush fails", true, true, {"fsync temporary of " + bytes + " bytes"}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        folder = QDir(home.path()).canonicalPath();
        const QString file = folder + QStringLiteral("/fixup.conf");
        if (r.oldFile) {
            QFile existing(file);
            ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
            existing.write(old);
        }
        trace.clear();
        failTemporaryFlush = r.flushFails;

        fixup::SettingsTarget target;
        target.file = file;
        bool refused = false;
        try {
            fixup::writeSettingsFile(target, text, fixup::DurabilityCalls {tracedFsync, tracedRename});
        } catch (const fixup::SettingsError &) {
            refused = true;
        }

        EXPECT_EQ(trace, r.trace);
        EXPECT_EQ(refused, r.flushFails);
        QFile written(file);
        const QByteArray expected = r.flushFails ? old : text;
        EXPECT_EQ(written.open(QIODevice::ReadOnly) ? written.readAll() : QByteArray(), expected);
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fixup.conf")});
    }
}

} // namespace
