#pragma once

// What a sys.gdb holds once repaired, as the test databases read it back: both users with every
// table privilege on SELFUPDATES and the right to grant it, and USERS with or without the three
// domain-login columns.

#include <TestDatabase.h>

#include <QList>
#include <QStringList>

namespace testsupport {

inline QList<Privilege> repairedGrants()
{
    QList<Privilege> all;
    for (const char *user : {"ADMNACCOUNT", "SYSCREAT"})
        for (const char *privilege : {"D", "I", "R", "S", "U"})
            all.append({QString::fromLatin1(user), QString::fromLatin1(privilege), 1});
    return all;
}

inline const QStringList allColumns = {QStringLiteral("USER_ID"), QStringLiteral("USER_NAME"),
                                       QStringLiteral("USER_DOMAINNAME"),
                                       QStringLiteral("USER_DOMAINUSER"),
                                       QStringLiteral("USER_DOMAINSID")};
inline const QStringList droppedColumns = {QStringLiteral("USER_ID"), QStringLiteral("USER_NAME")};

} // namespace testsupport
