#pragma once

#include <QString>
#include <QStringList>

// Every text the run shows, written once.
namespace fixup::texts {

inline QString openDialogTitle() { return QStringLiteral("Посочете пътя до sys.gdb"); }
inline QString openDialogFilter() { return QStringLiteral("Database (*.gdb)"); }
inline QString openDialogFileName() { return QStringLiteral("sys.gdb"); }
inline QString openDialogDefaultSuffix() { return QStringLiteral("gdb"); }

inline QString queryCaption() { return QStringLiteral("Път до базата данни"); }
inline QString queryPrompt() { return QStringLiteral("Въведете коректния стринг за връзка?"); }

inline QString connectionFailed() { return QStringLiteral("Грешка при взръка с база данни!!!"); }

inline QString settingsMissing(const QStringList &files)
{
    return QStringLiteral("Липсва файлът с настройките за връзка. Създайте %1 с раздел [Connection] "
                          "и ключове FirstPassword и FallbackPassword.")
        .arg(files.join(QStringLiteral(" или ")));
}

inline QString settingsUnreadable(const QString &file)
{
    return QStringLiteral("Файлът с настройките %1 не може да бъде прочетен.").arg(file);
}

inline QString settingsNotPrivate(const QString &file)
{
    return QStringLiteral("Файлът с настройките %1 съдържа пароли и е достъпен за други потребители. "
                          "Ограничете достъпа до него: chmod 600 %1")
        .arg(file);
}

inline QString settingsSharedNotPrivate(const QString &file)
{
    return QStringLiteral("Файлът с настройките %1 е на root и съдържа пароли: другите потребители не бива "
                          "да имат достъп до него, а групата му може само да го чете. "
                          "Ограничете достъпа до него: chmod 640 %1")
        .arg(file);
}

inline QString settingsForeignOwner(const QString &file, const QString &owner)
{
    return QStringLiteral("Файлът с настройките %1 съдържа пароли, а принадлежи на потребителя %2. "
                          "Приема се само файл, който е ваш или на root.")
        .arg(file, owner);
}

inline QString settingsNotRegularFile(const QString &file)
{
    return QStringLiteral("%1 не е обикновен файл (а например папка или канал) и не може да служи "
                          "за файл с настройките.")
        .arg(file);
}

inline QString settingsTooLarge(const QString &file)
{
    return QStringLiteral("Файлът с настройките %1 е по-голям от 64 KiB и не се чете.").arg(file);
}

inline QString settingsNotUtf8(const QString &file)
{
    return QStringLiteral("Файлът с настройките %1 не е записан в UTF-8.").arg(file);
}

inline QString settingsDuplicateKey(const QString &file, const QString &key)
{
    return QStringLiteral("Във файла с настройките %1 ключът %2 е зададен повече от веднъж в раздел "
                          "[Connection]. Оставете само един ред с него.")
        .arg(file, key);
}

inline QString settingsBadQuoting(const QString &file, const QString &key)
{
    return QStringLiteral("Във файла с настройките %1 стойността на %2 е в кавички, но в тях се допуска "
                          "само \\\" за кавичка и \\\\ за обратна наклонена черта.")
        .arg(file, key);
}

inline QString settingsValueHasLineBreak()
{
    return QStringLiteral("Паролата не може да съдържа нов ред.");
}

inline QString settingsInOrder(const QString &file)
{
    return QStringLiteral("Файлът с настройките %1 е наред: достъпът до него е ограничен и в него има "
                          "FirstPassword и FallbackPassword.")
        .arg(file);
}

inline QString settingsKeyMissing(const QString &file, const QString &key)
{
    return QStringLiteral("Във файла с настройките %1 липсва ключът %2 в раздел [Connection].")
        .arg(file, key);
}

} // namespace fixup::texts
