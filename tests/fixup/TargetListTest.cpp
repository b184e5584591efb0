// What a target becomes, which targets name one database and one server, and the lists of
// targets: none of it needs a server.
#include "QtPrinters.h"

#include <fixup/TargetList.h>

#include <QDir>
#include <QFile>
#include <QOperatingSystemVersion>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <gtest/gtest.h>

namespace {

// These rows are Unix paths and Unix links; PathTests has the Windows spellings.
bool onWindows()
{
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows;
}
constexpr const char *unixOnly = "Unix paths and links; the Windows spellings are in PathTests";

} // namespace

TEST(TargetList, ATargetBecomesAConnectionString)
{
    if (onWindows())
        GTEST_SKIP() << unixOnly;
    struct Row {
        const char *name;
        QString target;
        QString connectionString;
    };
    const Row rows[] = {
        {"an absolute path", "/srv/app/sys.gdb", "127.0.0.1/3050:/srv/app/sys.gdb"},
        {"no extension: .gdb added", "/srv/app/sys", "127.0.0.1/3050:/srv/app/sys.gdb"},
        {"another extension kept", "/srv/app/sys.fdb", "127.0.0.1/3050:/srv/app/sys.fdb"},
        {"a relative path", "клиент 1/sys", "127.0.0.1/3050:/home/op/клиент 1/sys.gdb"},
        {"a dot in a folder is no extension", "v1.2/sys", "127.0.0.1/3050:/home/op/v1.2/sys.gdb"},
        {"host/port:path", "db7/3051:/data/sys.gdb", "db7/3051:/data/sys.gdb"},
        {"host:path", "db7:/data/sys.gdb", "db7:/data/sys.gdb"},
        {"host/service:path", "10.0.0.5/gds_db:/d/sys.gdb", "10.0.0.5/gds_db:/d/sys.gdb"},
        {"an IPv6 host", "[::1]/3050:/d/sys.gdb", "[::1]/3050:/d/sys.gdb"},
        {"a connection string keeps its path as given", "db7:sys", "db7:sys"},
        {"a colon after a slash is part of a path", "/srv/a:b/sys", "127.0.0.1/3050:/srv/a:b/sys.gdb"},
        {"a colon in a relative path's file name", "a/b/c:d", "127.0.0.1/3050:/home/op/a/b/c:d.gdb"},
        {"what reads as host/service:path is one", "a/b:c", "a/b:c"},
        {"a colon at the end", "db7:", "127.0.0.1/3050:/home/op/db7:.gdb"},
        // The server resolves ".." through its links; a cleaning by the letters would name another file.
        {"a path keeps its dots and doubled slashes", "./a//b/../sys", "127.0.0.1/3050:/home/op/./a//b/../sys.gdb"},
        {"a connection string's path unchanged", "DB7:/data//x/../sys.gdb", "DB7:/data//x/../sys.gdb"},
        {"a relative path at a server unchanged", "db7/3051:./data//sys.gdb", "db7/3051:./data//sys.gdb"},
        {"the URL form with a port", "inet://db1:3051/data/a.fdb", "inet://db1:3051/data/a.fdb"},
        {"the URL form with an absolute path", "inet://db1//srv/a.fdb", "inet://db1//srv/a.fdb"},
        {"IPv4 only", "inet4://db1/a", "inet4://db1/a"},
        {"IPv6 only, a bracketed address", "inet6://[::1]:3051/a", "inet6://[::1]:3051/a"},
        {"the loopback in the URL form", "inet:///srv/a.fdb", "inet:///srv/a.fdb"},
        {"shared memory", "xnet://mydb", "xnet://mydb"},
        {"named pipes", "wnet://srv/C:\\db\\a.fdb", "wnet://srv/C:\\db\\a.fdb"},
        {"named pipes, the older form", "\\\\srv@fb\\C:\\db\\a.fdb", "\\\\srv@fb\\C:\\db\\a.fdb"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(fixup::connectionStringForTarget(r.target, QStringLiteral("/home/op")), r.connectionString);
    }
}

// The server whose logins a target shares with the others, in the client's own reading of each
// form: the port after the host's "/" or, in the URL form, its ":", 3050 when none is given.
TEST(TargetList, EachFormNamesItsServer)
{
    struct Row {
        const char *name;
        QString connectionString;
        QString server;
    };
    const Row rows[] = {
        {"host:path", "db1:/a.fdb", "db1/3050"},
        {"host/port:path", "db1/3051:/a.fdb", "db1/3051"},
        {"the service name for 3050", "db1/gds_db:/a.fdb", "db1/3050"},
        {"another service name", "db1/fb_db:/a.fdb", "db1/fb_db"},
        {"a host in capitals", "DB1/3051:/a.fdb", "db1/3051"},
        {"a Windows path", "db1:C:\\db\\a.fdb", "db1/3050"},
        {"a bracketed IPv6 address", "[::1]/3051:/a.fdb", "::1/3051"},
        {"a bracketed IPv6 address, no port", "[2014:1234::5]:test", "2014:1234::5/3050"},
        {"a bracketed name", "[db1]:/a.fdb", "db1/3050"},
        {"the URL form with a port", "inet://db1:3051/data/a.fdb", "db1/3051"},
        {"the URL form without one", "inet://db1/mydb", "db1/3050"},
        {"the URL form in capitals", "INET://Db1:3051/a", "db1/3051"},
        {"the URL form with a service name", "inet://db1:gds_db//a.fdb", "db1/3050"},
        {"the URL form, an IPv6 address", "inet://[::1]:3051/a", "::1/3051"},
        {"the loopback: no host", "inet:///srv/a.fdb", "localhost/3050"},
        {"the loopback: no slash after the host", "inet://mydb", "localhost/3050"},
        {"IPv4 only: a route of its own", "inet4://db1:3051/a", "inet4:db1/3051"},
        {"IPv6 only: a route of its own", "inet6://[::1]/a", "inet6:::1/3050"},
        {"shared memory is this machine", "xnet://mydb", "xnet:"},
        {"named pipes", "wnet://srv:fb/C:\\db\\a.fdb", "wnet:srv@fb"},
        {"named pipes, the older form", "\\\\SRV@fb\\C:\\db\\a.fdb", "wnet:srv@fb"},
        {"named pipes, the older form, no port", "\\\\srv\\C:\\db\\a.fdb", "wnet:srv"},
        {"the URL form with nothing after the host reads as host:path", "inet://db1/", "inet/3050"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_TRUE(fixup::isConnectionString(r.connectionString));
        EXPECT_EQ(fixup::serverKey(r.connectionString), r.server);
    }
}

TEST(TargetList, AListSkipsBlankAndCommentLinesAndRepeatsRunOnce)
{
    if (onWindows())
        GTEST_SKIP() << unixOnly;
    const QString text = QStringLiteral("# customers, one a line\n"
                                        "/srv/a/sys\r\n"
                                        "\n"
                                        "   \t\n"
                                        "  db7/3050:/data/sys.gdb  \n"
                                        "   # indented comment\n"
                                        "/srv/a/sys.gdb\n"
                                        "/srv/b/sys#1\n"
                                        "db7/3050:/data/sys.gdb");
    int refused = -1;
    const std::optional<QStringList> targets = fixup::targetsFromText(text, &refused);
    ASSERT_TRUE(targets);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(*targets, (QStringList{"/srv/a/sys", "db7/3050:/data/sys.gdb", "/srv/a/sys.gdb", "/srv/b/sys#1",
                                     "db7/3050:/data/sys.gdb"}));
    QStringList strings;
    for (const QString &target : *targets)
        strings << fixup::connectionStringForTarget(target, QStringLiteral("/"));
    // The first two spellings of /srv/a name the same database.
    strings.removeDuplicates();
    EXPECT_EQ(strings,
              (QStringList{"127.0.0.1/3050:/srv/a/sys.gdb", "db7/3050:/data/sys.gdb", "127.0.0.1/3050:/srv/b/sys#1.gdb"}));
}

// A NUL ends the name where the client reads it, so the line would name another file than it
// shows: the whole list is refused, naming the line.
TEST(TargetList, ALineWithANulByteRefusesTheList)
{
    struct Row {
        const char *name;
        QString text;
        int line;
    };
    const QChar nul(u'\0');
    const Row rows[] = {
        {"inside a path", QStringLiteral("/srv/a/sys\n# c\n/tmp/a") + nul + QStringLiteral("b.gdb\n"), 3},
        {"at the end of a connection string", QStringLiteral("db7:/d/sys.gdb") + nul, 1},
        {"a line of nothing else", QStringLiteral("/srv/a\r\n\r\n") + nul + QStringLiteral("\r\n"), 3},
        {"after blank lines and before good ones", QStringLiteral("\n\n\n  ") + nul + QStringLiteral("x\n/srv/b\n"), 4},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        int refused = 0;
        EXPECT_EQ(fixup::targetsFromText(r.text, &refused), std::nullopt);
        EXPECT_EQ(refused, r.line);
    }
    // In a comment it names nothing and harms nothing.
    int refused = -1;
    EXPECT_EQ(fixup::targetsFromText(QStringLiteral("# a") + nul + QStringLiteral("b\n/srv/a"), &refused),
              QStringList{"/srv/a"});
    EXPECT_EQ(refused, 0);
}

namespace {

// A folder of real files and links, so that ".." is read the way the file system reads it.
class Tree {
public:
    Tree()
    {
        EXPECT_TRUE(m_folder.isValid());
        const QDir root(m_folder.path());
        for (const char *dir : {"dir/x", "real/sub", "dir2"})
            EXPECT_TRUE(root.mkpath(QString::fromLatin1(dir)));
        for (const char *file : {"dir/sys.gdb", "real/sys.gdb", "sys.gdb", "dir2/sys.gdb"}) {
            QFile made(root.filePath(QString::fromLatin1(file)));
            EXPECT_TRUE(made.open(QIODevice::WriteOnly));
        }
        // link/.. is real, not the folder that holds the link.
        EXPECT_TRUE(QFile::link(root.filePath(QStringLiteral("real/sub")), root.filePath(QStringLiteral("link"))));
        // Another name for dir.
        EXPECT_TRUE(QFile::link(QStringLiteral("dir"), root.filePath(QStringLiteral("same"))));
    }
    QString path() const { return m_folder.path(); }

private:
    QTemporaryDir m_folder;
};

} // namespace

TEST(TargetList, SpellingsOfOneDatabaseRunOnceAndOthersStayApart)
{
    if (onWindows())
        GTEST_SKIP() << unixOnly;
    const Tree tree;
    const QString here = tree.path();
    struct Row {
        const char *name;
        QStringList spellings;
        bool oneDatabase;
    };
    const Row rows[] = {
        {"a relative name in its spellings",
         {"dir/sys", "./dir/sys", "dir//sys.gdb", "dir/./x/../sys.gdb", here + "/dir/sys.gdb", "same/sys"}, true},
        {"a path and its connection strings",
         {"/srv/sys.gdb", "127.0.0.1:/srv/sys.gdb", "127.0.0.1/3050:/srv/sys.gdb", "127.0.0.1/gds_db:/srv//sys.gdb"},
         true},
        {"a host in another letter case", {"DB7.example.org:/d/sys.gdb", "db7.example.ORG/3050:/d/sys.gdb"}, true},
        {"a relative path at a server", {"db7:data/sys.gdb", "db7:data/./sys.gdb", "db7/3050:data//sys.gdb"}, true},
        {"the URL form and the older one",
         {"db1/3051:/data/a.fdb", "inet://db1:3051//data/a.fdb", "INET://DB1:3051//data//a.fdb"}, true},
        {"an alias in the URL form", {"db1:mydb", "inet://db1/mydb", "inet://db1:3050/mydb", "[db1]:mydb"}, true},
        {"the URL form's loopback", {"inet:///srv/a.fdb", "inet://localhost//srv/a.fdb", "localhost:/srv/a.fdb"}, true},
        {"named pipes in both forms", {"\\\\srv@fb\\C:\\db\\a.fdb", "wnet://SRV:fb/C:\\db\\a.fdb"}, true},
        {"another port", {"db7:/d/sys.gdb", "db7/3051:/d/sys.gdb"}, false},
        {"another port in the URL form", {"inet://db1/a", "inet://db1:3051/a"}, false},
        {"names are not looked up", {"127.0.0.1:/d/sys.gdb", "localhost:/d/sys.gdb"}, false},
        {"letter case in a path counts", {"/srv/Sys.gdb", "/srv/sys.gdb"}, false},
        {"an alias is not a file", {"db7:sys", "db7:/d/sys.gdb"}, false},
        {"IPv4 or IPv6 only is another route", {"db1:/a.fdb", "inet4://db1//a.fdb", "inet6://db1//a.fdb"}, false},
        {"a link's \"..\" is where the link leads", {"link/../sys.gdb", "sys.gdb"}, false},
        {"a missing file's \"..\" is left as it stands", {"none/../sys.gdb", "sys.gdb"}, false},
        {"a \"..\" at a server is left to the server", {"db7:/d/x/../sys.gdb", "db7:/d/sys.gdb"}, false},
        {"two folders", {"dir/sys", "dir2/sys"}, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const QStringList distinct = fixup::distinctTargets(r.spellings, here);
        if (r.oneDatabase)
            EXPECT_EQ(distinct, QStringList{fixup::connectionStringForTarget(r.spellings[0], here)});
        else
            EXPECT_EQ(distinct.size(), r.spellings.size()) << distinct.join(QLatin1Char(' ')).toStdString();
        // The spellings of one database name one server too, where its logins are checked.
        if (r.oneDatabase) {
            for (const QString &spelling : r.spellings)
                EXPECT_EQ(fixup::serverKey(fixup::connectionStringForTarget(spelling, here)),
                          fixup::serverKey(distinct.value(0)));
        }
    }
    // What runs is what was written.
    EXPECT_EQ(fixup::distinctTargets({"link/../sys.gdb"}, here),
              QStringList{QStringLiteral("127.0.0.1/3050:") + here + QStringLiteral("/link/../sys.gdb")});
}

TEST(TargetList, ReadsAFileAndRefusesWhatItCannotRead)
{
    QTemporaryFile list;
    ASSERT_TRUE(list.open());
    list.write("/srv/a/sys\n/srv/б/sys\n");
    list.flush();
    EXPECT_EQ(fixup::readTargetList(list.fileName()), QStringLiteral("/srv/a/sys\n/srv/б/sys\n"));
    EXPECT_EQ(fixup::readTargetList(QStringLiteral("/nonexistent/list.txt")), std::nullopt);
    EXPECT_EQ(fixup::readTargetList(QStringLiteral("/")), std::nullopt) << "a folder";
    QTemporaryFile latin1;
    ASSERT_TRUE(latin1.open());
    latin1.write("/srv/\xe1/sys\n");
    latin1.flush();
    EXPECT_EQ(fixup::readTargetList(latin1.fileName()), std::nullopt) << "not UTF-8";
}
