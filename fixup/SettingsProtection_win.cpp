#include "fixup/SettingsProtection.h"

#include "fixup/DeploymentSettings.h"
#include "fixup/SettingsTexts.h"

#include <windows.h>
#include <dpapi.h>
#include <lmcons.h>

namespace fixup {

namespace {

// Binds a blob to its key and its scope: a blob moved to the other key, or one made for the
// machine put where the user's is expected, does not decrypt.
QByteArray entropyFor(SettingsProtection protection, const QString &key)
{
    return QStringLiteral("fixup.conf [Connection] %1 %2").arg(key, protectionWord(protection)).toUtf8();
}

class LocalBlob {
public:
    LocalBlob() = default;
    ~LocalBlob()
    {
        if (blob.pbData) {
            ::SecureZeroMemory(blob.pbData, blob.cbData);
            ::LocalFree(blob.pbData);
        }
    }
    LocalBlob(const LocalBlob &) = delete;
    LocalBlob &operator=(const LocalBlob &) = delete;
    QByteArray bytes() const { return QByteArray(reinterpret_cast<const char *>(blob.pbData), int(blob.cbData)); }

    DATA_BLOB blob {};
};

DATA_BLOB blobOf(const QByteArray &bytes)
{
    return DATA_BLOB {DWORD(bytes.size()), reinterpret_cast<BYTE *>(const_cast<char *>(bytes.constData()))};
}

QString userName()
{
    wchar_t name[UNLEN + 1];
    DWORD size = UNLEN + 1;
    return ::GetUserNameW(name, &size) ? QString::fromWCharArray(name) : QString();
}

} // namespace

SettingsProtection writtenProtection(bool system)
{
    return system ? SettingsProtection::ThisMachine : SettingsProtection::ThisUser;
}

QByteArray protectBytes(SettingsProtection protection, const QString &key, const QByteArray &bytes)
{
    const QByteArray entropy = entropyFor(protection, key);
    DATA_BLOB in = blobOf(bytes);
    DATA_BLOB salt = blobOf(entropy);
    LocalBlob out;
    DWORD flags = CRYPTPROTECT_UI_FORBIDDEN;
    if (protection == SettingsProtection::ThisMachine)
        flags |= CRYPTPROTECT_LOCAL_MACHINE;
    const std::wstring description = (QStringLiteral("fixup ") + key).toStdWString();
    if (!::CryptProtectData(&in, description.c_str(), &salt, nullptr, nullptr, flags, &out.blob))
        throw SettingsError(texts::passwordsNotProtected(int(::GetLastError())));
    return out.bytes();
}

QByteArray unprotectBytes(SettingsProtection protection, const QString &key, const QByteArray &blob,
                          const QString &file)
{
    const QByteArray entropy = entropyFor(protection, key);
    DATA_BLOB in = blobOf(blob);
    DATA_BLOB salt = blobOf(entropy);
    LocalBlob out;
    if (!::CryptUnprotectData(&in, nullptr, &salt, nullptr, nullptr, CRYPTPROTECT_UI_FORBIDDEN, &out.blob))
        throw SettingsError(texts::settingsNotDecryptable(file, key));
    return out.bytes();
}

std::optional<ProtectionNote> protectionNote(SettingsProtection protection)
{
    switch (protection) {
    case SettingsProtection::ThisUser:
        return ProtectionNote {texts::protectedForUser(userName()), false};
    case SettingsProtection::ThisMachine:
        return ProtectionNote {texts::protectedForMachine(), false};
    case SettingsProtection::ClearText:
        break;
    }
    return ProtectionNote {texts::passwordsInClearText(), true};
}

} // namespace fixup
