#pragma once

#include "fixup/Texts.h"

#include <QString>

// The texts of the settings' protection and of the settings on Windows, beside Texts.h.
namespace fixup::texts {

inline QString settingsUnknownProtection(const QString &file)
{
    return QStringLiteral("Във файла с настройките %1 ключът Protection не е dpapi-user или dpapi-machine. "
                          "Запишете паролите отново с fixup --set-passwords.")
        .arg(file);
}
inline QString settingsNotDecryptable(const QString &file, const QString &key)
{
    return QStringLiteral("%2 във файла с настройките %1 е шифрована с DPAPI, но не може да бъде разшифрована "
                          "тук: шифрована е за друг потребител или на друга машина, или е повредена. "
                          "Запишете паролите отново с fixup --set-passwords.")
        .arg(file, passwordName(key));
}
inline QString settingsProtectedElsewhere(const QString &file)
{
    return QStringLiteral("Паролите във файла с настройките %1 са шифровани с DPAPI на Windows и не могат да "
                          "бъдат разчетени на тази система. Запишете ги тук с fixup --set-passwords.")
        .arg(file);
}
inline QString protectionUnavailable()
{
    return QStringLiteral("Тази система не може да шифрова паролите с DPAPI.");
}
inline QString passwordsNotProtected(int error)
{
    return QStringLiteral("Паролите не могат да бъдат шифровани с DPAPI (системна грешка %1).").arg(error);
}

inline QString checkWindowsFileRulesPassed()
{
    return QStringLiteral("Вид, размер и запис на файла: наред.");
}
inline QString protectedForUser(const QString &user)
{
    return QStringLiteral("Паролите са шифровани с DPAPI за потребителя %1: само той може да ги разчете.")
        .arg(user);
}
inline QString protectedForMachine()
{
    return QStringLiteral("Паролите са шифровани с DPAPI за тази машина: на нея ги разчита всеки, който може "
                          "да чете файла.");
}
inline QString passwordsInClearText()
{
    return QStringLiteral("Паролите са в чист текст, без DPAPI: разчита ги всеки, който може да чете файла. "
                          "Запишете ги с fixup --set-passwords, за да бъдат шифровани.");
}
inline QString checkNoticeRow(const QString &text)
{
    return QStringLiteral("  [внимание] ") + text;
}

inline QString systemSettingsNeedAdministrator()
{
    return QStringLiteral("Общият файл с настройки се записва само от администратор: пуснете fixup "
                          "--set-passwords --system от команден ред, стартиран като администратор.");
}
// Why a file could not be written, from a Windows error code.
inline QString windowsReason(unsigned long error)
{
    switch (error) {
    case 2:   // ERROR_FILE_NOT_FOUND
    case 3:   // ERROR_PATH_NOT_FOUND
        return QStringLiteral("част от пътя не съществува");
    case 5:   // ERROR_ACCESS_DENIED
        return QStringLiteral("няма права за запис");
    case 32:  // ERROR_SHARING_VIOLATION
    case 33:  // ERROR_LOCK_VIOLATION
        return QStringLiteral("файлът е отворен от друга програма");
    case 39:  // ERROR_HANDLE_DISK_FULL
    case 112: // ERROR_DISK_FULL
        return QStringLiteral("няма място на диска");
    case 267: // ERROR_DIRECTORY
        return QStringLiteral("част от пътя не е папка");
    default:
        return QStringLiteral("системна грешка %1").arg(error);
    }
}

} // namespace fixup::texts
