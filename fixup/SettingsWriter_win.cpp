#include "fixup/SettingsWriter.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/SettingsTexts.h"
#include "fixup/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <windows.h>
#include <sddl.h>

#include <memory>
#include <vector>

namespace fixup {

namespace {

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

SettingsError notWritten(const QString &file, DWORD error)
{
    if (error == ERROR_ACCESS_DENIED || error == ERROR_WRITE_PROTECT)
        return SettingsError(texts::settingsNoRights(file));
    return SettingsError(texts::settingsNotWritten(file, texts::windowsReason(error)));
}

struct LocalFreer {
    void operator()(void *memory) const { ::LocalFree(memory); }
};

QString sidText(PSID sid)
{
    LPWSTR text = nullptr;
    if (!::ConvertSidToStringSidW(sid, &text))
        return QString();
    const std::unique_ptr<wchar_t, LocalFreer> owned(text);
    return QString::fromWCharArray(text);
}

QString currentUserSid()
{
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token))
        return QString();
    DWORD size = 0;
    ::GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::vector<char> buffer(size);
    QString sid;
    if (size && ::GetTokenInformation(token, TokenUser, buffer.data(), size, &size))
        sid = sidText(reinterpret_cast<TOKEN_USER *>(buffer.data())->User.Sid);
    ::CloseHandle(token);
    return sid;
}

// The group's SID as text, or SettingsError when there is no such group.
QString groupSid(const QString &name)
{
    const std::wstring account = name.toStdWString();
    DWORD sidSize = 0, domainSize = 0;
    SID_NAME_USE use {};
    ::LookupAccountNameW(nullptr, account.c_str(), nullptr, &sidSize, nullptr, &domainSize, &use);
    std::vector<char> sid(sidSize ? sidSize : 1);
    std::vector<wchar_t> domain(domainSize ? domainSize : 1);
    const bool found = sidSize
        && ::LookupAccountNameW(nullptr, account.c_str(), sid.data(), &sidSize, domain.data(), &domainSize, &use);
    if (!found || (use != SidTypeGroup && use != SidTypeAlias && use != SidTypeWellKnownGroup))
        throw SettingsError(texts::unknownGroup(name));
    return sidText(sid.data());
}

// An elevated token: one where the administrators' group counts (in a filtered token it
// only denies), as root's rights do on Linux.
bool isAdministrator()
{
    SID_IDENTIFIER_AUTHORITY authority = SECURITY_NT_AUTHORITY;
    PSID administrators = nullptr;
    if (!::AllocateAndInitializeSid(&authority, 2, SECURITY_BUILTIN_DOMAIN_RID, DOMAIN_ALIAS_RID_ADMINS, 0, 0, 0, 0,
                                    0, 0, &administrators))
        return false;
    BOOL member = FALSE;
    const bool checked = ::CheckTokenMembership(nullptr, administrators, &member);
    ::FreeSid(administrators);
    return checked && member;
}

// A protected access list, inheriting nothing from the folder: the user alone for the
// user's file; SYSTEM and the administrators, and the group for reading, for the machine's.
QString accessList(const SettingsTarget &target)
{
    if (!target.system)
        return QStringLiteral("D:P(A;;FA;;;%1)").arg(currentUserSid());
    QString list = QStringLiteral("D:P(A;;FA;;;SY)(A;;FA;;;BA)");
    if (!target.group.isEmpty())
        list += QStringLiteral("(A;;FR;;;%1)").arg(groupSid(target.group));
    return list;
}

QString temporaryName(const QString &folder, const char *kind)
{
    return folder + QStringLiteral("/.fixup.conf.%1%2")
                        .arg(QString::fromLatin1(kind))
                        .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
}

// Removes the temporary file unless it was moved into place.
class TemporaryFile {
public:
    TemporaryFile(const QString &folder, SECURITY_ATTRIBUTES *security)
    {
        // CREATE_NEW: never a file someone else made there first.
        for (int attempt = 0; attempt < 8 && m_handle == INVALID_HANDLE_VALUE; ++attempt) {
            m_path = native(temporaryName(folder, ""));
            m_handle = ::CreateFileW(m_path.c_str(), GENERIC_WRITE, 0, security, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                                     nullptr);
            if (m_handle == INVALID_HANDLE_VALUE && ::GetLastError() != ERROR_FILE_EXISTS)
                break;
        }
        m_error = ::GetLastError();
    }
    ~TemporaryFile()
    {
        close();
        if (!m_moved && m_created)
            ::DeleteFileW(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile &) = delete;
    TemporaryFile &operator=(const TemporaryFile &) = delete;

    bool created() const { return m_handle != INVALID_HANDLE_VALUE || m_created; }
    DWORD error() const { return m_error; }
    HANDLE handle() const { return m_handle; }
    const std::wstring &path() const { return m_path; }
    void close()
    {
        if (m_handle == INVALID_HANDLE_VALUE)
            return;
        ::CloseHandle(m_handle);
        m_handle = INVALID_HANDLE_VALUE;
        m_created = true;
    }
    void moved() { m_moved = true; }

private:
    std::wstring m_path;
    HANDLE m_handle = INVALID_HANDLE_VALUE;
    DWORD m_error = 0;
    bool m_created = false;
    bool m_moved = false;
};

bool writeAll(HANDLE file, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        DWORD n = 0;
        if (!::WriteFile(file, bytes.constData() + written, DWORD(bytes.size() - written), &n, nullptr))
            return false;
        if (n == 0) {
            ::SetLastError(ERROR_WRITE_FAULT);
            return false;
        }
        written += n;
    }
    return true;
}

bool replace(const std::wstring &from, const std::wstring &to)
{
    const DWORD flags = MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH;
    if (::MoveFileExW(from.c_str(), to.c_str(), flags))
        return true;
    // An old file made read-only by hand is replaced as on Linux, where its mode does not stop a rename.
    const DWORD error = ::GetLastError();
    const DWORD attributes = ::GetFileAttributesW(to.c_str());
    if (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY)
        && ::SetFileAttributesW(to.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY))
        return ::MoveFileExW(from.c_str(), to.c_str(), flags);
    ::SetLastError(error);
    return false;
}

} // namespace

SettingsTarget settingsTarget(bool system, const QString &groupName, const QStringList &candidates)
{
    SettingsTarget target;
    target.system = system;
    target.protection = writtenProtection(system);
    if (!system) {
        target.file = candidates.value(0);
        return target;
    }
    if (!isAdministrator())
        throw SettingsError(texts::systemSettingsNeedAdministrator());
    target.file = candidates.value(1);
    if (target.file.isEmpty())
        throw SettingsError(texts::noSystemSettingsFolder());
    if (!groupName.isEmpty()) {
        groupSid(groupName);
        target.group = groupName;
    }
    return target;
}

void checkWritable(const SettingsTarget &target)
{
    // Windows has no access() that answers for the folder's access list: a file made there and
    // gone when closed does.
    const QString folder = nearestExistingFolder(QFileInfo(target.file).absolutePath());
    const HANDLE probe = ::CreateFileW(native(temporaryName(folder, "probe.")).c_str(), GENERIC_WRITE, 0, nullptr,
                                       CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (probe == INVALID_HANDLE_VALUE)
        throw notWritten(target.file, ::GetLastError());
    ::CloseHandle(probe);
}

void writeSettingsFile(const SettingsTarget &target, const QByteArray &text)
{
    const QString folder = QFileInfo(target.file).absolutePath();
    if (!QDir().mkpath(folder))
        throw notWritten(target.file, ERROR_PATH_NOT_FOUND);

    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(accessList(target).toStdWString().c_str(),
                                                               SDDL_REVISION_1, &descriptor, nullptr))
        throw notWritten(target.file, ::GetLastError());
    const std::unique_ptr<void, LocalFreer> ownedDescriptor(descriptor);
    SECURITY_ATTRIBUTES security {sizeof security, descriptor, FALSE};

    TemporaryFile temporary(folder, &security);
    if (!temporary.created())
        throw notWritten(target.file, temporary.error());
    if (!writeAll(temporary.handle(), text) || !::FlushFileBuffers(temporary.handle()))
        throw notWritten(target.file, ::GetLastError());
    temporary.close();
    if (!replace(temporary.path(), native(target.file)))
        throw notWritten(target.file, ::GetLastError());
    temporary.moved();
}

} // namespace fixup
