/*
 * Attaches a database as sysdba, trying at most two passwords. Both entry points first check that
 * the client can read the connection string, then go through attempt(), which hands back a failed
 * attachment as a value instead of an exception. attachAsSysdba reports only success or failure.
 * attachForBatch also takes the password order from the record the targets share, tells that
 * record what each attempt showed, and words the reason.
 */
#include "fixup/SysdbaAttach.h"

#include <ibclient/Database.h>
#include <ibclient/DatabaseError.h>

#include "fixup/ServerLogins.h"
#include "fixup/TargetList.h"
#include "fixup/Texts.h"

#include <QElapsedTimer>

#include <optional>

namespace fixup {

namespace {

// What one failed attempt showed. An exception of an unknown type leaves the reason empty and both
// flags false.
struct Failure {
    QString reason;
    bool passwordRejected = false;
    bool timedOut = false;
};

// One attempt: the parameters rebuilt from nothing, then the attachment. Only the attachment's
// own errors are caught; Connected() tells the outcome.
std::optional<Failure> attempt(ibclient::Database &database, const QString &connectionString,
                               const QString &password, int timeoutSeconds = 0)
{
    database.setConnected(false);
    database.setLoginPrompt(false);
    database.Params().clear();
    database.setDatabaseName(connectionString);
    database.Params() << QStringLiteral("USER_NAME=sysdba");
    database.Params() << QStringLiteral("PASSWORD=") + password;
    database.Params() << QStringLiteral("lc_ctype=WIN1251");
    if (timeoutSeconds > 0)
        database.Params() << QStringLiteral("CONNECT_TIMEOUT=%1").arg(timeoutSeconds);
    Failure failure;
    QElapsedTimer clock;
    clock.start();
    try {
        database.setConnected(true);
    } catch (const ibclient::DatabaseError &error) {
        failure = {error.message(), error.errorCode() == isc_login};
        // The client gives up on a silent server with the words of a refused or broken connection
        // ("connection rejected by remote interface"); the time it waited tells them apart.
        bool network = false;
        for (ISC_STATUS code : {isc_connect_reject, isc_network_error, isc_net_read_err, isc_net_connect_err})
            network = network || error.hasCode(code);
        // With a timeout of 10 s, a network error after 9750 ms or more counts as a timeout, one
        // after 200 ms as an ordinary failure. The 250 ms allow for a client that gives up
        // slightly early. Without a timeout of ours nothing counts as one.
        failure.timedOut = timeoutSeconds > 0 && network && clock.elapsed() >= timeoutSeconds * 1000 - 250;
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
                    const std::function<QString()> &fallbackPassword)
{
    requireClientCanRead(connectionString);
    // The right side of || runs only after the first attempt failed, which is what puts off the
    // call of fallbackPassword().
    return !attempt(database, connectionString, firstPassword) ||
           !attempt(database, connectionString, fallbackPassword());
}

namespace {

QString reasonOf(const Failure &failure, int timeoutSeconds)
{
    return failure.timedOut ? texts::serverDidNotAnswer(timeoutSeconds) : failure.reason;
}

} // namespace

bool attachForBatch(ibclient::Database &database, const QString &connectionString, const BatchLogin &login,
                    QString *reason)
{
    requireClientCanRead(connectionString);
    // Lives until the function returns and so spans both attempts. It stays empty when
    // login.servers is null, hence the check before each use.
    std::optional<ServerLogins::Turn> turn;
    if (login.servers) {
        turn.emplace(*login.servers, serverKey(connectionString));
        if (turn->knownSilent()) {
            if (reason)
                *reason = texts::serverSilentEarlier(login.timeoutSeconds);
            return false;
        }
    }
    const bool fallbackFirst = turn && turn->order() == ServerLogins::Order::FallbackThenFirst;
    const QString &one = fallbackFirst ? login.passwords.fallback : login.passwords.first;
    const QString &other = fallbackFirst ? login.passwords.first : login.passwords.fallback;

    const std::optional<Failure> first = attempt(database, connectionString, one, login.timeoutSeconds);
    if (!first) {
        // The argument says whether the fallback password was the one taken. In this attempt that
        // equals fallbackFirst; in the second, which uses the other password, it is the negation.
        if (turn)
            turn->accepted(fallbackFirst);
        return true;
    }
    // The other password cannot make a silent server answer.
    if (first->timedOut) {
        if (turn)
            turn->timedOut();
        if (reason)
            *reason = reasonOf(*first, login.timeoutSeconds);
        return false;
    }
    // Told before the second attempt, and only when the server rejected passwords.first itself: a
    // network error or a missing file says nothing about the password.
    if (turn && !fallbackFirst && first->passwordRejected)
        turn->firstRejected();
    const std::optional<Failure> second = attempt(database, connectionString, other, login.timeoutSeconds);
    if (!second) {
        if (turn)
            turn->accepted(!fallbackFirst);
        return true;
    }
    if (turn && second->timedOut)
        turn->timedOut();
    // If one attempt met a rejected login and the other a missing file, the missing file is named,
    // whichever came first. If neither was a rejection, the second failure is named.
    if (reason) {
        if (first->passwordRejected && second->passwordRejected)
            *reason = texts::bothPasswordsRejected();
        else
            *reason = reasonOf(second->passwordRejected ? *first : *second, login.timeoutSeconds);
    }
    return false;
}

} // namespace fixup
