#include "fixup/SettingsWriter.h"

#include "fixup/SettingsWriter_p.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/SettingsTexts.h"
#include "fixup/SystemErrors_win.h"
#include "fixup/Texts.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>

#include <fcntl.h>
#include <io.h>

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
        throw SettingsError(texts::noProgramDataFolder());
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
        throw settingsNotWritten(target.file, errnoFor(::GetLastError()));
    ::CloseHandle(probe);
}

namespace settingswriter {

Temporary createTemporary(const QString &folder, const SettingsTarget &target)
{
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(accessList(target).toStdWString().c_str(),
                                                               SDDL_REVISION_1, &descriptor, nullptr)) {
        errno = errnoFor(::GetLastError());
        return {};
    }
    const std::unique_ptr<void, LocalFreer> ownedDescriptor(descriptor);
    SECURITY_ATTRIBUTES security {sizeof security, descriptor, FALSE};
    // CREATE_NEW: never a file someone else made there first; the access list is the file's from
    // its creation, so no moment exists in which the folder's inherited rights apply.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const QString path = temporaryName(folder, "");
        const HANDLE file = ::CreateFileW(native(path).c_str(), GENERIC_WRITE, 0, &security, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            if (::GetLastError() == ERROR_FILE_EXISTS)
                continue;
            errno = errnoFor(::GetLastError());
            return {};
        }
        const int fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(file), _O_WRONLY | _O_BINARY);
        if (fd < 0) {
            ::CloseHandle(file);
            ::DeleteFileW(native(path).c_str());
            errno = EMFILE;
            return {};
        }
        return {fd, path};
    }
    errno = EEXIST;
    return {};
}

} // namespace settingswriter

} // namespace fixup
