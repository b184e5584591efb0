// The file calls behind the kept values and the settings writer, on the system's own file system:
// folders made where missing, a new file never one that is there, a replace that leaves the new
// text in the old one's place. The same cases on Linux and on Windows.
#include "QtPrinters.h"

#include <fixup/DroppedValues.h>
#include <fixup/DurableFile.h>
#include <fixup/RepairTexts.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cerrno>

#include <gtest/gtest.h>

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A Cyrillic name on the way: Windows' calls must get it whole, not in a code page that lacks it.
QString folderIn(const QTemporaryDir &home)
{
    return QDir(home.path()).absoluteFilePath(QStringLiteral("състояние/fixup/dropped"));
}

} // namespace

TEST(DurableFile, MakesEveryMissingFolderAndRefusesAFileInTheWay)
{
    struct Row {
        const char *name;
        QString blocker; // a file made first, relative to the home folder; none when empty
        QString folder;  // relative to the home folder
        bool made;
    };
    const Row rows[] = {
        {"three new folders", {}, QStringLiteral("състояние/fixup/dropped"), true},
        {"a folder that is there", {}, QStringLiteral("."), true},
        {"a file where a folder on the way should be", QStringLiteral("file"), QStringLiteral("file/fixup/dropped"), false},
        {"a file where the folder should be", QStringLiteral("file"), QStringLiteral("file"), false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        QTemporaryDir home;
        ASSERT_TRUE(home.isValid());
        if (!r.blocker.isEmpty())
            put(home.filePath(r.blocker), "not a folder");
        const QString folder = QDir::cleanPath(QDir(home.path()).absoluteFilePath(r.folder));
        errno = 0;
        EXPECT_EQ(fixup::makeFolders(folder), r.made);
        if (r.made) {
            EXPECT_TRUE(QFileInfo(folder).isDir());
        } else {
            EXPECT_EQ(errno, ENOTDIR) << fixup::texts::systemReason(errno).toStdString();
            EXPECT_EQ(contents(home.filePath(r.blocker)), QByteArray("not a folder"));
        }
    }
}

// Two runs in the same second must never share a file: the second create is refused, and what
// the first wrote stays as it was.
TEST(DurableFile, CreatesOnlyAFileThatIsNotThere)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = folderIn(home);
    ASSERT_TRUE(fixup::makeFolders(folder));
    const QString path = folder + QStringLiteral("/127.0.0.1_3050_C__Data_sys.gdb_2027-01-03T01-02-03.jsonl");
    const QByteArray text = "{\"USER_ID\":\"1\",\"USER_DOMAINNAME\":\"ДОМЕЙН\"}\n";

    const int fd = fixup::createNewFile(path);
    ASSERT_GE(fd, 0) << fixup::texts::systemReason(errno).toStdString();
    EXPECT_TRUE(fixup::writeAll(fd, text));
    EXPECT_EQ(fixup::DurabilityCalls().fsync(fd), 0) << "the system's flush of a file just written";
    EXPECT_EQ(fixup::closeFile(fd), 0);
    EXPECT_EQ(contents(path), text) << "written as bytes, no line end changed";

    errno = 0;
    EXPECT_EQ(fixup::createNewFile(path), -1);
    EXPECT_EQ(errno, EEXIST) << fixup::texts::systemReason(errno).toStdString();
    EXPECT_EQ(contents(path), text);

    EXPECT_EQ(fixup::removeFile(path), 0);
    EXPECT_FALSE(QFileInfo::exists(path));
}

// The settings writer's last step: the flushed temporary file takes the old one's place at once.
TEST(DurableFile, ReplaceLeavesTheNewTextInTheOldFilesPlace)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString folder = folderIn(home);
    ASSERT_TRUE(fixup::makeFolders(folder));
    const QString file = folder + QStringLiteral("/fixup.conf");
    const QString temporary = folder + QStringLiteral("/.fixup.conf.нов");
    const fixup::DurabilityCalls calls;

    struct Row {
        const char *name;
        bool oldFile;
    };
    for (const Row &r : {Row{"over an old file", true}, Row{"where there was none", false}}) {
        SCOPED_TRACE(r.name);
        QFile::remove(file);
        if (r.oldFile)
            put(file, "[Connection]\nFirstPassword=old\n");
        put(temporary, "[Connection]\nFirstPassword=нова\n");
        ASSERT_EQ(calls.rename(fixup::encodedPath(temporary).constData(), fixup::encodedPath(file).constData()), 0)
            << fixup::texts::systemReason(errno).toStdString();
        EXPECT_EQ(contents(file), QByteArray("[Connection]\nFirstPassword=нова\n"));
        EXPECT_FALSE(QFileInfo::exists(temporary));
        EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fixup.conf")});
    }

    // What is not there cannot replace anything, and says why in Bulgarian.
    errno = 0;
    EXPECT_EQ(calls.rename(fixup::encodedPath(temporary).constData(), fixup::encodedPath(file).constData()), -1);
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(contents(file), QByteArray("[Connection]\nFirstPassword=нова\n"));
}

// A kept file is named after its target, and every form of target must give a name either system
// can make: no ':' of a drive or a port, no '\\' of a share, nothing Windows refuses.
TEST(DurableFile, AKeptFilesNameIsAFileNameOnEitherSystem)
{
    const QDateTime time(QDate(2027, 1, 3), QTime(1, 2, 3));
    const QString targets[] = {
        QStringLiteral("127.0.0.1/3050:C:\\Data\\sys.gdb"),
        QStringLiteral("db7:C:/Програми/app/sys.gdb"),
        QStringLiteral("\\\\server\\share\\sys.gdb"),
        QStringLiteral("inet://[::1]:3051/alias?role=\"x\"|<y>*"),
        QStringLiteral("10.0.4.7/3050:/srv/app/sys.gdb"),
        // Cut to the end that tells most; with the folder longer than Windows' old 260 characters.
        QStringLiteral("db7:/srv/") + QString(300, QLatin1Char('a')) + QStringLiteral("/sys.gdb"),
    };
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    for (const QString &target : targets) {
        SCOPED_TRACE(target.toStdString());
        const QString name = fixup::DroppedValues::fileName(target, time);
        EXPECT_FALSE(name.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f/\\\\:*?\"<>|]")))) << name.toStdString();
        EXPECT_TRUE(name.endsWith(QStringLiteral("_2027-01-03T01-02-03.jsonl"))) << name.toStdString();
        const int fd = fixup::createNewFile(home.filePath(name));
        EXPECT_GE(fd, 0) << name.toStdString() << ": " << fixup::texts::systemReason(errno).toStdString();
        if (fd >= 0)
            fixup::closeFile(fd);
    }
    EXPECT_EQ(fixup::DroppedValues::fileName(QStringLiteral("10.0.4.7/3050:/srv/app/sys.gdb"), time),
              QStringLiteral("10.0.4.7_3050__srv_app_sys.gdb_2027-01-03T01-02-03.jsonl"))
        << "the name the README shows";
}
