#include "fixup/DeploymentSettings.h"
#include "fixup/DeploymentSettings_p.h"

#include "fixup/SettingsTexts.h"
#include "fixup/Texts.h"

#include <QDir>

#include <windows.h>
#include <knownfolders.h>
#include <shlobj.h>

namespace fixup::settingsfiles {

namespace {

std::wstring native(const QString &path)
{
    return QDir::toNativeSeparators(path).toStdWString();
}

class Handle {
public:
    explicit Handle(HANDLE handle) : m_handle(handle) {}
    ~Handle()
    {
        if (valid())
            ::CloseHandle(m_handle);
    }
    Handle(const Handle &) = delete;
    Handle &operator=(const Handle &) = delete;
    bool valid() const { return m_handle != INVALID_HANDLE_VALUE; }
    HANDLE get() const { return m_handle; }

private:
    HANDLE m_handle;
};

// The folder a variable of the process names (Windows sets both for every process, and a
// test or a deployment may point them elsewhere, as XDG_CONFIG_HOME does on Linux), else the
// known folder itself.
QString folderOf(const char *variable, REFKNOWNFOLDERID id)
{
    const QString set = qEnvironmentVariable(variable);
    if (!set.isEmpty() && QDir::isAbsolutePath(set))
        return QDir::toNativeSeparators(QDir::cleanPath(set));
    PWSTR path = nullptr;
    QString folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)))
        folder = QString::fromWCharArray(path);
    ::CoTaskMemFree(path);
    return folder;
}

bool isFolder(const QString &path)
{
    const DWORD attributes = ::GetFileAttributesW(native(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

QStringList defaultFiles()
{
    // Not QStandardPaths: its GenericConfigLocation is the local, not the roaming, folder.
    QStringList files;
    for (const auto &[variable, id] : {std::pair{"APPDATA", FOLDERID_RoamingAppData},
                                       std::pair{"ProgramData", FOLDERID_ProgramData}}) {
        const QString folder = folderOf(variable, id);
        if (!folder.isEmpty())
            files << folder + QStringLiteral("\\fixup\\fixup.conf");
    }
    return files;
}

bool hasEntry(const QString &path)
{
    // A link is looked at, not followed: one that leads nowhere is refused when read.
    if (::GetFileAttributesW(native(path).c_str()) != INVALID_FILE_ATTRIBUTES)
        return true;
    const DWORD error = ::GetLastError();
    return error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND && error != ERROR_INVALID_NAME;
}

QByteArray readBytes(const QString &path)
{
    // Shared for reading only, so that nobody writes into it while it is read. What the secret
    // rests on here is DPAPI, not the file's access list (see SettingsProtection).
    const Handle file(::CreateFileW(native(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid()) {
        // A folder cannot be opened this way at all.
        if (isFolder(path))
            throw SettingsError(texts::settingsNotRegularFile(path));
        throw SettingsError(texts::settingsUnreadable(path));
    }
    // A pipe, a console or a device answers with another type.
    BY_HANDLE_FILE_INFORMATION info {};
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file.get(), &info)
        || (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        throw SettingsError(texts::settingsNotRegularFile(path));
    const qint64 size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > MaxSettingsFileSize)
        throw SettingsError(texts::settingsTooLarge(path));

    QByteArray bytes;
    bytes.resize(MaxSettingsFileSize + 1);
    qint64 total = 0;
    while (total <= MaxSettingsFileSize) {
        DWORD n = 0;
        if (!::ReadFile(file.get(), bytes.data() + total, DWORD(MaxSettingsFileSize + 1 - total), &n, nullptr))
            throw SettingsError(texts::settingsUnreadable(path));
        if (n == 0)
            break;
        total += n;
    }
    // It grew after the size was checked.
    if (total > MaxSettingsFileSize)
        throw SettingsError(texts::settingsTooLarge(path));
    bytes.resize(total);
    return bytes;
}

QString rulesPassedText()
{
    return texts::checkWindowsFileRulesPassed();
}

} // namespace fixup::settingsfiles
