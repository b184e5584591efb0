// The settings on Windows: where they are, the access list the writer gives, and what
// --check-settings says of each protection.
#include "QtPrinters.h"

#include <fixup/DeploymentSettings.h>
#include <fixup/SettingsReport.h>
#include <fixup/SettingsTexts.h>
#include <fixup/SettingsWriter.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <windows.h>
#include <aclapi.h>
#include <sddl.h>

namespace {

using fixup::SettingsError;

QString errorOf(const std::function<void()> &call)
{
    try {
        call();
    } catch (const SettingsError &e) {
        return e.message();
    }
    return QString();
}

// Sets a variable of this process for the scope, and puts the old value back.
class Variable {
public:
    Variable(const char *name, const QString &value) : m_name(name), m_old(qgetenv(name)), m_had(qEnvironmentVariableIsSet(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value.toLocal8Bit());
    }
    ~Variable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    QByteArray m_old;
    bool m_had;
};

QString written(const QString &path, const QByteArray &content)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}

} // namespace

TEST(WindowsSettingsPlaces, TheUsersRoamingFolderThenProgramData)
{
    QTemporaryDir roaming, machine;
    {
        const Variable appData("APPDATA", roaming.path());
        const Variable programData("ProgramData", machine.path());
        EXPECT_EQ(fixup::DeploymentSettings::defaultFiles(),
                  (QStringList{QDir::toNativeSeparators(roaming.path() + QStringLiteral("/fixup/fixup.conf")),
                               QDir::toNativeSeparators(machine.path() + QStringLiteral("/fixup/fixup.conf"))}));
    }
    // Without the variables, the known folders: the roaming one, never the local one.
    const Variable appData("APPDATA", QString());
    const Variable programData("ProgramData", QString());
    const QStringList files = fixup::DeploymentSettings::defaultFiles();
    ASSERT_EQ(files.size(), 2);
    EXPECT_TRUE(files[0].endsWith(QStringLiteral("\\AppData\\Roaming\\fixup\\fixup.conf"), Qt::CaseInsensitive))
        << files[0].toStdString();
    EXPECT_TRUE(files[1].endsWith(QStringLiteral("\\ProgramData\\fixup\\fixup.conf"), Qt::CaseInsensitive))
        << files[1].toStdString();
}

namespace {

struct Ace {
    QString sid;
    ACCESS_MASK mask;
    bool operator==(const Ace &) const = default;
};

void PrintTo(const Ace &ace, std::ostream *out)
{
    *out << ace.sid.toStdString() << ":" << std::hex << ace.mask;
}

QString wellKnown(WELL_KNOWN_SID_TYPE type)
{
    BYTE sid[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof sid;
    LPWSTR text = nullptr;
    if (!::CreateWellKnownSid(type, nullptr, sid, &size) || !::ConvertSidToStringSidW(sid, &text))
        return QString();
    const QString result = QString::fromWCharArray(text);
    ::LocalFree(text);
    return result;
}

QString currentUser()
{
    HANDLE token = nullptr;
    ::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token);
    std::vector<char> buffer(256);
    DWORD size = 0;
    LPWSTR text = nullptr;
    QString result;
    if (::GetTokenInformation(token, TokenUser, buffer.data(), DWORD(buffer.size()), &size)
        && ::ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid, &text)) {
        result = QString::fromWCharArray(text);
        ::LocalFree(text);
    }
    ::CloseHandle(token);
    return result;
}

// The file's access list as the system keeps it, and whether it is protected from inheritance.
std::vector<Ace> accessOf(const QString &path, bool *isProtected)
{
    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    std::vector<Ace> aces;
    if (::GetNamedSecurityInfoW(QDir::toNativeSeparators(path).toStdWString().c_str(), SE_FILE_OBJECT,
                                DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl, nullptr, &descriptor)
        != ERROR_SUCCESS)
        return aces;
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    ::GetSecurityDescriptorControl(descriptor, &control, &revision);
    *isProtected = control & SE_DACL_PROTECTED;
    for (DWORD i = 0; dacl && i < dacl->AceCount; ++i) {
        ACCESS_ALLOWED_ACE *ace = nullptr;
        if (!::GetAce(dacl, i, reinterpret_cast<void **>(&ace)) || ace->Header.AceType != ACCESS_ALLOWED_ACE_TYPE) {
            aces.push_back({QStringLiteral("not an allowing entry"), 0});
            continue;
        }
        LPWSTR text = nullptr;
        ::ConvertSidToStringSidW(&ace->SidStart, &text);
        aces.push_back({QString::fromWCharArray(text), ace->Mask});
        ::LocalFree(text);
    }
    ::LocalFree(descriptor);
    return aces;
}

} // namespace

// Wine names itself through ntdll; its files have no access list of their own.
bool underWine()
{
    return ::GetProcAddress(::GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
}

TEST(WindowsSettingsWriter, GivesTheFileAnAccessListOfItsOwn)
{
    if (underWine())
        GTEST_SKIP() << "Wine 8 keeps no access list for a file: it shows one made from the Unix mode "
                        "(SYSTEM and the owner), whatever list the file was created with";
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("fixup.conf"));
    const QString users = wellKnown(WinBuiltinUsersSid);
    struct Row {
        const char *name;
        bool system;
        QString group;
        std::vector<Ace> access;
    };
    const Row rows[] = {
        {"the user's file", false, QString(), {{currentUser(), FILE_ALL_ACCESS}}},
        {"the machine's file", true, QString(),
         {{wellKnown(WinLocalSystemSid), FILE_ALL_ACCESS}, {wellKnown(WinBuiltinAdministratorsSid), FILE_ALL_ACCESS}}},
        {"the machine's file for a group", true, QStringLiteral("Users"),
         {{wellKnown(WinLocalSystemSid), FILE_ALL_ACCESS},
          {wellKnown(WinBuiltinAdministratorsSid), FILE_ALL_ACCESS},
          {users, FILE_GENERIC_READ}}},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        fixup::SettingsTarget target;
        const QString refused = errorOf([&] { target = fixup::settingsTarget(r.system, r.group, {path, path}); });
        if (!refused.isEmpty()) {
            EXPECT_EQ(refused, fixup::texts::systemSettingsNeedAdministrator());
            continue;
        }
        fixup::writeSettingsFile(target, fixup::settingsFileText(QStringLiteral("first7p"), QStringLiteral("fallbk9"),
                                                                  target.protection));
        bool isProtected = false;
        EXPECT_EQ(accessOf(path, &isProtected), r.access);
        EXPECT_TRUE(isProtected) << "the folder's entries would be inherited";
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("fixup.conf")});
    }
}

TEST(WindowsSettingsWriter, TheGroupMustBeAGroupOfThisMachineOrItsDomain)
{
    struct Row {
        const char *name;
        QString group;
        bool accepted;
    };
    const Row rows[] = {
        {"a built-in group", QStringLiteral("Users"), true},
        {"a built-in group in another letter case", QStringLiteral("administrators"), true},
        {"no such group", QStringLiteral("fxnogroup%1").arg(::GetCurrentProcessId()), false},
        {"a user, not a group", qEnvironmentVariable("USERNAME"), false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        fixup::SettingsTarget target;
        const QString message =
            errorOf([&] { target = fixup::settingsTarget(true, r.group, {QStringLiteral("a"), QStringLiteral("b")}); });
        if (message == fixup::texts::systemSettingsNeedAdministrator())
            GTEST_SKIP() << "needs an administrator: without one --system is refused before the group is looked up";
        EXPECT_EQ(message, r.accepted ? QString() : fixup::texts::unknownGroup(r.group));
        EXPECT_EQ(target.group, r.accepted ? r.group : QString());
    }
}

namespace {

struct ReportRow {
    const char *name;
    bool system;                                  // written for the machine
    std::function<void(const QString &)> change;  // after the writer, if at all
    bool passed;
    bool warning;
    std::function<QString(const QString &)> says;
};

void PrintTo(const ReportRow &row, std::ostream *out)
{
    *out << row.name;
}

void putText(const QString &path, const QByteArray &content)
{
    written(path, content);
}

const ReportRow reportRows[] = {
    {"protected for this user", false, {}, true, false,
     [](const QString &) { return fixup::texts::protectedForUser(qEnvironmentVariable("USERNAME")); }},
    {"protected for this machine", true, {}, true, false,
     [](const QString &) { return fixup::texts::protectedForMachine(); }},
    {"clear text, written by hand", false,
     [](const QString &p) { putText(p, "[Connection]\nFirstPassword=first7p\nFallbackPassword=fallbk9\n"); }, true, true,
     [](const QString &) { return fixup::texts::passwordsInClearText(); }},
    {"a damaged blob", false,
     [](const QString &p) {
         QFile file(p);
         ASSERT_TRUE(file.open(QIODevice::ReadOnly));
         QByteArray text = file.readAll();
         file.close();
         const qsizetype at = text.indexOf("\nFallbackPassword=") + 40;
         text[at] = text[at] == 'A' ? 'B' : 'A';
         putText(p, text);
     },
     false, false, [](const QString &p) { return fixup::texts::settingsNotDecryptable(p, QStringLiteral("FallbackPassword")); }},
};

class WindowsCheckSettings : public testing::TestWithParam<ReportRow> {};

} // namespace

TEST_P(WindowsCheckSettings, SaysHowThePasswordsAreKeptNeverThePasswords)
{
    const ReportRow &r = GetParam();
    QTemporaryDir folder;
    const QString path = QDir::toNativeSeparators(folder.filePath(QStringLiteral("fixup.conf")));
    fixup::SettingsTarget target;
    if (!errorOf([&] { target = fixup::settingsTarget(r.system, QString(), {path, path}); }).isEmpty())
        GTEST_SKIP() << "the machine-wide file needs an administrator's rights";
    fixup::writeSettingsFile(target, fixup::settingsFileText(QStringLiteral("first7p"), QStringLiteral("fallbk9"),
                                                              target.protection));
    if (r.change)
        r.change(path);

    const fixup::SettingsReport report = fixup::inspectSettings({path});
    EXPECT_EQ(report.file, path);
    EXPECT_EQ(report.passed(), r.passed);
    bool found = false;
    for (const fixup::SettingsReport::Row &row : report.rows) {
        EXPECT_FALSE(row.text.contains(QStringLiteral("first7p")) || row.text.contains(QStringLiteral("fallbk9")))
            << row.text.toStdString();
        if (row.text == r.says(path)) {
            found = true;
            EXPECT_EQ(row.passed, r.passed);
            EXPECT_EQ(row.warning, r.warning);
        }
    }
    EXPECT_TRUE(found) << "no row says: " << r.says(path).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowsCheckSettings, testing::ValuesIn(reportRows),
                         [](const testing::TestParamInfo<ReportRow> &info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });
