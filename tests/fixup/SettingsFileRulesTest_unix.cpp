// The settings file's owner and mode rules, its type and its form, tried as the program meets
// them on Linux: as an ordinary user, and under root also as a second user and as root.
#include "QtPrinters.h"

#include <fixup/DeploymentSettings.h>
#include <fixup/Texts.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using fixup::DeploymentSettings;
using fixup::SettingsError;

namespace {

QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const SettingsError &e) {
        return e.message();
    }
    return QString();
}

} // namespace

TEST(UnixSettingsPlaces, DefaultFilesAreTheUsersThenTheSystemWideOne)
{
    const QStringList files = DeploymentSettings::defaultFiles();
    ASSERT_GE(files.size(), 2);
    EXPECT_TRUE(files.first().endsWith(QStringLiteral("/fixup/fixup.conf")));
    EXPECT_TRUE(files.contains(QStringLiteral("/etc/xdg/fixup/fixup.conf")));
}

// A link to nowhere in the user's place is refused, not passed over for the system-wide file.
TEST(UnixSettingsPlaces, ADanglingLinkIsRefusedNotPassedOver)
{
    QTemporaryDir folder;
    const QString system = folder.filePath(QStringLiteral("system.conf"));
    QFile file(system);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Connection]\nFirstPassword=system1\n");
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    const QString dangling = folder.filePath(QStringLiteral("dangling.conf"));
    ASSERT_TRUE(QFile::link(folder.filePath(QStringLiteral("gone.conf")), dangling));
    EXPECT_EQ(errorOf([&] { DeploymentSettings({dangling, system}).FirstPassword(); }),
              fixup::texts::settingsUnreadable(dangling));
}

namespace {

// One rule of the settings file, tried as the program would meet it. Rows that
// need a second user (an owner other than the reader, or root's file read by an
// ordinary user) run only as root, which creates that user for the suite.
struct RuleRow {
    const char *name;
    enum Reader { OrdinaryUser, Root } reader;
    bool needsRoot;
    // Makes the settings file in the folder and gives the path to read.
    QString (*make)(class SettingsRules &);
    // The refusal, or an empty text when the passwords are read.
    QString (*expected)(const QString &path);
};

void PrintTo(const RuleRow &row, std::ostream *out)
{
    *out << row.name;
}

const QByteArray firstSecret = "Tajna-Parva7";
const QByteArray fallbackSecret = "Tajna-Vtora9";
const QByteArray goodContent = "[Connection]\nFirstPassword=" + firstSecret + "\nFallbackPassword=" + fallbackSecret + "\n";

class SettingsRules : public testing::TestWithParam<RuleRow> {
public:
    static void SetUpTestSuite()
    {
        if (::geteuid() != 0)
            return;
        otherName = QStringLiteral("fxsettings%1").arg(::getpid());
        // useradd waits for no lock: other test processes may be adding users at the same moment.
        for (int attempt = 0; attempt < 50; ++attempt) {
            const int code = QProcess::execute(QStringLiteral("useradd"),
                                               {QStringLiteral("--system"), QStringLiteral("--user-group"),
                                                QStringLiteral("--no-create-home"), QStringLiteral("--shell"),
                                                QStringLiteral("/usr/sbin/nologin"), otherName});
            if (code == 0)
                break;
            QThread::msleep(100);
        }
        const struct passwd *entry = ::getpwnam(otherName.toLocal8Bit().constData());
        if (entry) {
            otherUid = entry->pw_uid;
            otherGid = entry->pw_gid;
        } else {
            otherName.clear();
        }
    }

    static void TearDownTestSuite()
    {
        if (otherName.isEmpty())
            return;
        for (int attempt = 0; attempt < 50; ++attempt) {
            if (QProcess::execute(QStringLiteral("userdel"), {otherName}) == 0)
                break;
            QThread::msleep(100);
        }
        otherName.clear();
    }

    static bool asRoot() { return ::geteuid() == 0; }
    // The ordinary user whose own files the rows are about: the second user under root, else us.
    static uid_t userUid() { return asRoot() ? otherUid : ::geteuid(); }
    static gid_t userGid() { return asRoot() ? otherGid : ::getegid(); }

    QString file(const char *name, const QByteArray &content, mode_t mode, uid_t owner, gid_t group)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        out.close();
        own(path, mode, owner, group);
        return path;
    }
    QString userFile(const char *name, const QByteArray &content, mode_t mode)
    {
        return file(name, content, mode, userUid(), userGid());
    }
    QString link(const char *name, const QString &target)
    {
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(QFile::link(target, path));
        return path;
    }
    void own(const QString &path, mode_t mode, uid_t owner, gid_t group)
    {
        const QByteArray native = QFile::encodeName(path);
        EXPECT_EQ(::chmod(native.constData(), mode), 0);
        if (owner != ::geteuid() || group != ::getegid()) {
            EXPECT_EQ(::lchown(native.constData(), owner, group), 0);
        }
    }
    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    static QString otherName;
    static uid_t otherUid;
    static gid_t otherGid;

protected:
    void SetUp() override
    {
        if (GetParam().needsRoot && !asRoot()) {
            GTEST_SKIP() << "needs root: the row needs a second user as owner or reader";
        }
        ASSERT_TRUE(!asRoot() || !otherName.isEmpty()) << "useradd could not create the second user";
        ASSERT_TRUE(temporary.isValid());
        // The folder the second user reads from.
        dir = QDir(temporary.path());
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    }

    QTemporaryDir temporary;
    QDir dir;
};

QString SettingsRules::otherName;
uid_t SettingsRules::otherUid = 0;
gid_t SettingsRules::otherGid = 0;

// Under root: takes on the second user's identity for the reading, as a user
// who starts the program would have it.
class ReadingAs {
public:
    explicit ReadingAs(RuleRow::Reader reader)
    {
        if (reader == RuleRow::Root || !SettingsRules::asRoot())
            return;
        m_groups.resize(::getgroups(0, nullptr));
        ::getgroups(int(m_groups.size()), m_groups.data());
        const gid_t group = SettingsRules::otherGid;
        m_switched = ::setgroups(1, &group) == 0 && ::setegid(group) == 0 && ::seteuid(SettingsRules::otherUid) == 0;
        EXPECT_TRUE(m_switched);
    }
    ~ReadingAs()
    {
        if (m_groups.empty() && !m_switched)
            return;
        EXPECT_EQ(::seteuid(0), 0);
        EXPECT_EQ(::setegid(0), 0);
        EXPECT_EQ(::setgroups(m_groups.size(), m_groups.data()), 0);
    }

private:
    std::vector<gid_t> m_groups;
    bool m_switched = false;
};

// Reads as the program would. Blocking on the file is a failure of its own; a
// writer is then opened and closed on it to let the reading end.
QString readWithin(const QString &path, QString *first, QString *fallback)
{
    auto reading = std::async(std::launch::async, [&] {
        return errorOf([&] {
            DeploymentSettings settings({path});
            *first = settings.FirstPassword();
            *fallback = settings.FallbackPassword();
        });
    });
    if (reading.wait_for(std::chrono::seconds(5)) == std::future_status::timeout) {
        ADD_FAILURE() << "reading the settings file blocked";
        const int writer = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0)
            ::close(writer);
    }
    return reading.get();
}

TEST_P(SettingsRules, AcceptOrRefuseWithAMessageThatNamesTheFile)
{
    const RuleRow &row = GetParam();
    const QString path = row.make(*this);
    QString first, fallback, message;
    {
        ReadingAs identity(row.reader);
        message = readWithin(path, &first, &fallback);
    }
    const QString expected = row.expected(path);
    EXPECT_EQ(message, expected);
    EXPECT_FALSE(message.contains(QString::fromLatin1(firstSecret)) || message.contains(QString::fromLatin1(fallbackSecret)))
        << "a password reached the message";
    if (expected.isEmpty()) {
        EXPECT_EQ(first, QString::fromLatin1(firstSecret));
        EXPECT_EQ(fallback, QString::fromLatin1(fallbackSecret));
    }
}

QString accepted(const QString &)
{
    return QString();
}

// Comment lines that bring the content to exactly size bytes.
QByteArray paddedTo(qint64 size)
{
    QByteArray content = goodContent;
    while (content.size() < size) {
        const qint64 room = size - content.size();
        content += room == 1 ? QByteArray("\n") : QByteArray("#") + QByteArray(std::min<qint64>(room - 2, 78), '-') + "\n";
    }
    return content;
}

using S = SettingsRules;
using namespace fixup::texts;
const RuleRow ruleRows[] = {
    {"own_0600", RuleRow::OrdinaryUser, false,
     [](S &s) { return s.userFile("own.conf", goodContent, 0600); }, accepted},
    {"own_0400", RuleRow::OrdinaryUser, false,
     [](S &s) { return s.userFile("own.conf", goodContent, 0400); }, accepted},
    {"own_group_may_read", RuleRow::OrdinaryUser, false,
     [](S &s) { return s.userFile("own.conf", goodContent, 0640); }, settingsNotPrivate},
    {"own_group_may_write", RuleRow::OrdinaryUser, false,
     [](S &s) { return s.userFile("own.conf", goodContent, 0620); }, settingsNotPrivate},
    {"own_others_may_read", RuleRow::OrdinaryUser, false,
     [](S &s) { return s.userFile("own.conf", goodContent, 0604); }, settingsNotPrivate},
    {"roots_0640_shared_with_the_users_group", RuleRow::OrdinaryUser, true,
     [](S &s) { return s.file("system.conf", goodContent, 0640, 0, S::userGid()); }, accepted},
    {"roots_0600_out_of_the_users_reach", RuleRow::OrdinaryUser, true,
     [](S &s) { return s.file("system.conf", goodContent, 0600, 0, 0); }, settingsUnreadable},
    {"roots_others_may_read", RuleRow::OrdinaryUser, true,
     [](S &s) { return s.file("system.conf", goodContent, 0644, 0, S::userGid()); }, settingsSharedNotPrivate},
    {"roots_group_may_write", RuleRow::OrdinaryUser, true,
     [](S &s) { return s.file("system.conf", goodContent, 0660, 0, S::userGid()); }, settingsSharedNotPrivate},
    {"another_users_0600_read_by_root", RuleRow::Root, true,
     [](S &s) { return s.userFile("theirs.conf", goodContent, 0600); },
     [](const QString &p) { return settingsForeignOwner(p, S::otherName); }},
    {"link_to_another_users_file_read_by_root", RuleRow::Root, true,
     [](S &s) { return s.link("fixup.conf", s.userFile("theirs.conf", goodContent, 0600)); },
     [](const QString &p) { return settingsForeignOwner(p, S::otherName); }},
    {"link_to_own_file_its_group_may_read", RuleRow::OrdinaryUser, false,
     [](S &s) { return s.link("fixup.conf", s.userFile("own.conf", goodContent, 0640)); }, settingsNotPrivate},
    {"fifo", RuleRow::OrdinaryUser, false,
     [](S &s) {
         const QString path = s.path("fifo.conf");
         EXPECT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
         s.own(path, 0600, S::userUid(), S::userGid());
         return path;
     },
     settingsNotRegularFile},
    {"folder", RuleRow::OrdinaryUser, false,
     [](S &s) {
         const QString path = s.path("folder.conf");
         EXPECT_TRUE(QDir().mkdir(path));
         s.own(path, 0700, S::userUid(), S::userGid());
         return path;
     },
     settingsNotRegularFile},
    {"key_given_twice", RuleRow::OrdinaryUser, false,
     [](S &s) { return s.userFile("own.conf", goodContent + "FallbackPassword=" + firstSecret + "\n", 0600); },
     [](const QString &p) { return settingsDuplicateKey(p, QStringLiteral("FallbackPassword")); }},
    {"key_given_again_in_a_second_group", RuleRow::OrdinaryUser, false,
     [](S &s) { return s.userFile("own.conf", goodContent + "[Other]\n[Connection]\nFirstPassword=" + fallbackSecret + "\n", 0600); },
     [](const QString &p) { return settingsDuplicateKey(p, QStringLiteral("FirstPassword")); }},
    {"exactly_64_KiB", RuleRow::OrdinaryUser, false,
     [](S &s) { return s.userFile("own.conf", paddedTo(fixup::MaxSettingsFileSize), 0600); }, accepted},
    {"one_byte_over_64_KiB", RuleRow::OrdinaryUser, false,
     [](S &s) { return s.userFile("own.conf", paddedTo(fixup::MaxSettingsFileSize + 1), 0600); }, settingsTooLarge},
    {"quoted_value_with_another_escape", RuleRow::OrdinaryUser, false,
     [](S &s) { return s.userFile("own.conf", goodContent + "[Connection]\nExtra=\"tab\\there\"\n", 0600); },
     [](const QString &p) { return settingsBadQuoting(p, QStringLiteral("Extra")); }},
    // The backslash escapes the closing quote, which leaves the value unclosed.
    {"quoted_value_ending_in_a_lone_backslash", RuleRow::OrdinaryUser, false,
     [](S &s) {
         return s.userFile("own.conf", "[Connection]\nFirstPassword=\"abc\\\"\nFallbackPassword=" + fallbackSecret + "\n",
                           0600);
     },
     [](const QString &p) { return settingsBadQuoting(p, QStringLiteral("FirstPassword")); }},
    {"not_utf8", RuleRow::OrdinaryUser, false,
     [](S &s) { return s.userFile("own.conf", goodContent + "; \xef\xf0\xe5\xe4\n", 0600); }, settingsNotUtf8},
};

INSTANTIATE_TEST_SUITE_P(Rules, SettingsRules, testing::ValuesIn(ruleRows),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
