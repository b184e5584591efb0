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

inline QString settingsKeyMissing(const QString &file, const QString &key)
{
    return QStringLiteral("Във файла с настройките %1 липсва ключът %2 в раздел [Connection].")
        .arg(file, key);
}

} // namespace fixup::texts
