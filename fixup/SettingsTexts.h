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

inline QString noProgramDataFolder()
{
    return QStringLiteral("Не е известна папката за общите настройки (%ProgramData%).");
}
inline QString systemSettingsNeedAdministrator()
{
    return QStringLiteral("Общият файл с настройки се записва само от администратор: пуснете fixup "
                          "--set-passwords --system от команден ред, стартиран като администратор.");
}
} // namespace fixup::texts
