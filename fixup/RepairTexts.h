#pragma once

#include "fixup/SystemErrors.h"

#include <QString>
#include <QStringList>

#include <cerrno>

// The texts of the repair's waits and of the kept values, beside those of Texts.h and in the same
// manner: each written once.
namespace fixup::texts {

// Another transaction held a lock the repair needs for longer than the repair waits.
inline QString databaseBusy(int seconds)
{
    return QStringLiteral("Базата данни е заета: друга връзка държи заключено това, което поправката "
                          "променя, и не го освободи за %1 с. Опитайте отново по-късно.")
        .arg(seconds);
}
// The same on the line of --repair, whose bound is --timeout.
inline QString databaseBusyFor(int seconds)
{
    return QStringLiteral("базата данни е заета: друга връзка държи заключено това, което поправката "
                          "променя, и не го освободи в срок от %1 с (--timeout)")
        .arg(seconds);
}

// Files of kept values that failed attempts left. A failed drop leaves the values in the
// database too; the file is named all the same, since a commit whose answer was lost may have
// dropped them after all.
inline QString keptButNotDropped(const QStringList &files)
{
    return (files.size() > 1 ? QStringLiteral("преди неуспелите опити да премахнат колоните стойностите им са запазени в %1")
                             : QStringLiteral("преди неуспелия опит да премахне колоните стойностите им са запазени в %1"))
        .arg(files.join(QStringLiteral(", ")));
}
// Beside the file of the repair that dropped the columns.
inline QString keptEarlier(const QStringList &files)
{
    return QStringLiteral("по-ранни неуспели опити са запазили стойностите и в %1").arg(files.join(QStringLiteral(", ")));
}

// Why a file or folder could not be made or written (errno's value; on Windows the one its error
// stands for), for the errors a user meets most; any other by its name (which a search finds) and
// in the system's words.
inline QString systemReason(int error)
{
    if (error == quotaExceededError())
        return QStringLiteral("квотата на диска е изчерпана");
    switch (error) {
    case ENOTDIR:
        return QStringLiteral("част от пътя не е папка");
    case ENOENT:
        return QStringLiteral("част от пътя не съществува");
    case EACCES:
    case EPERM:
        return QStringLiteral("няма права за запис");
    case EEXIST:
        return QStringLiteral("вече има такъв файл");
    case ENOSPC:
        return QStringLiteral("няма място на диска");
    case EROFS:
        return QStringLiteral("файловата система е само за четене");
    case EIO:
        return QStringLiteral("грешка при вход или изход на диска");
    default: {
        const QString name = systemErrorName(error);
        return QStringLiteral("системна грешка %1 (%2)")
            .arg(name.isEmpty() ? QString::number(error) : name, systemErrorText(error));
    }
    }
}

} // namespace fixup::texts
