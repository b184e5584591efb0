#include "fixup/SysdbaAttach.h"

#include <ibclient/Database.h>
#include <ibclient/DatabaseError.h>

#include <optional>

namespace fixup {

namespace {

struct Failure {
    QString reason;
    bool passwordRejected = false;
};

// One attempt: the parameters rebuilt from nothing, then the attachment. Only the attachment's
// own errors are caught; Connected() tells the outcome.
std::optional<Failure> attempt(ibclient::Database &database, const QString &connectionString,
                               const QString &password)
{
    database.setConnected(false);
    database.setLoginPrompt(false);
    database.Params().clear();
    database.setDatabaseName(connectionString);
    database.Params() << QStringLiteral("USER_NAME=sysdba");
    database.Params() << QStringLiteral("PASSWORD=") + password;
    database.Params() << QStringLiteral("lc_ctype=WIN1251");
    Failure failure;
    try {
        database.setConnected(true);
    } catch (const ibclient::DatabaseError &error) {
        failure = {error.message(), error.errorCode() == isc_login};
    } catch (const ibclient::Exception &error) {
        failure.reason = error.message();
    } catch (...) {
    }
    if (database.Connected())
        return std::nullopt;
    return failure;
}

} // namespace

bool attachAsSysdba(ibclient::Database &database, const QString &connectionString, const QString &firstPassword,
                    const std::function<QString()> &fallbackPassword, QString *reason)
{
    const std::optional<Failure> first = attempt(database, connectionString, firstPassword);
    if (!first)
        return true;
    const std::optional<Failure> fallback = attempt(database, connectionString, fallbackPassword());
    if (!fallback)
        return true;
    if (reason)
        *reason = fallback->passwordRejected && !first->passwordRejected ? first->reason : fallback->reason;
    return false;
}

} // namespace fixup
