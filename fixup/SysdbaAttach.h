#pragma once

#include <QString>

#include <functional>

namespace ibclient {
class Database;
} // namespace ibclient

namespace fixup {

// The two passwords of the deployment settings, in the order they are tried.
struct Passwords {
    QString first;
    QString fallback;
};

// Attaches database to connectionString as sysdba, in WIN1251, with the first password and,
// only when that fails, with the fallback password, which is asked for only then: the dialog
// run reads its settings no earlier than it needs them. No error of either attempt escapes;
// one of fallbackPassword() does. Returns whether the database is attached. When it is not and
// reason is given, *reason is what the client said of the attempt that tells most: a rejected
// password is to be expected of one of the two, so another reason of the other attempt (no
// such file, no server) wins over it; otherwise the last attempt's. It may be empty.
bool attachAsSysdba(ibclient::Database &database, const QString &connectionString, const QString &firstPassword,
                    const std::function<QString()> &fallbackPassword, QString *reason = nullptr);

inline bool attachAsSysdba(ibclient::Database &database, const QString &connectionString,
                           const Passwords &passwords, QString *reason = nullptr)
{
    return attachAsSysdba(database, connectionString, passwords.first, [&passwords] { return passwords.fallback; },
                          reason);
}

} // namespace fixup
