#include "ClientLibrary.h"

#include <QString>
#include <QStringList>

#include <windows.h>

namespace ibclient::ClientLibrary {

namespace {

const wchar_t *wide(const QString &text)
{
    return reinterpret_cast<const wchar_t *>(text.utf16());
}

// A drive's root ("C:\...") or a share ("\\server\..."): never the current folder.
bool isAbsoluteFolder(const QString &folder)
{
    const auto separator = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    if (folder.size() >= 3 && folder[0].isLetter() && folder[1] == QLatin1Char(':') && separator(folder[2]))
        return true;
    return folder.size() >= 3 && separator(folder[0]) && separator(folder[1]);
}

bool isFile(const QString &path)
{
    const DWORD attributes = GetFileAttributesW(wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A file found in a folder: the libraries it needs come from its own folder first.
HMODULE loadFile(const QString &path)
{
    return LoadLibraryExW(wide(path), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
}

// Windows' safe search order without its current-folder step: the program's folder and
// System32, the Windows folder, then the folders of PATH. The current folder is left out (and
// so is a relative entry of PATH, which would mean it): whoever can put a file there would
// otherwise have it run as the client library.
HMODULE loadByName(const QString &name)
{
    if (HMODULE library = LoadLibraryExW(wide(name), nullptr, LOAD_LIBRARY_SEARCH_DEFAULT_DIRS))
        return library;
    QStringList folders;
    wchar_t windows[MAX_PATH];
    const UINT length = GetSystemWindowsDirectoryW(windows, MAX_PATH);
    if (length > 0 && length < MAX_PATH)
        folders << QString::fromWCharArray(windows, int(length));
    folders << qEnvironmentVariable("PATH").split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString folder : std::as_const(folders)) {
        folder = folder.trimmed();
        if (folder.size() >= 2 && folder.startsWith(QLatin1Char('"')) && folder.endsWith(QLatin1Char('"')))
            folder = folder.mid(1, folder.size() - 2);
        if (!isAbsoluteFolder(folder))
            continue;
        const QString path = folder + QLatin1Char('\\') + name;
        if (!isFile(path))
            continue;
        if (HMODULE library = loadFile(path))
            return library;
    }
    return nullptr;
}

} // namespace

QList<QByteArray> defaultNames()
{
    // The name InterBase's client installs; Firebird's installer can provide it too, else only
    // its own.
    return {QByteArrayLiteral("gds32.dll"), QByteArrayLiteral("fbclient.dll")};
}

void *open(const QByteArray &fileName)
{
    // A library that cannot start (a missing dependency) fails the call instead of showing a box.
    DWORD previousMode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previousMode);
    const QString name = QString::fromLocal8Bit(fileName);
    HMODULE library = name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/'))
                          ? LoadLibraryExW(wide(name), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)
                          : loadByName(name);
    SetThreadErrorMode(previousMode, nullptr);
    return library;
}

void *resolve(void *library, const char *name)
{
    return reinterpret_cast<void *>(GetProcAddress(static_cast<HMODULE>(library), name));
}

void close(void *library)
{
    FreeLibrary(static_cast<HMODULE>(library));
}

} // namespace ibclient::ClientLibrary
