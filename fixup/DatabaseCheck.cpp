#include "fixup/DatabaseCheck.h"

#include "fixup/Repair.h"
#include "fixup/RepairTexts.h"
#include "fixup/Texts.h"

#include "fixup/DroppedValues.h"

#include <ibclient/Database.h>
#include <ibclient/DatabaseError.h>
#include <ibclient/Exception.h>
#include <ibclient/Query.h>
#include <ibclient/Transaction.h>

#include <chrono>
#include <functional>
#include <optional>
#include <thread>

namespace fixup {

namespace {

struct PrivilegeName {
    const char *letter;
    const char *name;
};
// The order here is the order in which missing privileges are reported, and the length is what
// lacksText() compares with to recognise that all are missing.
constexpr PrivilegeName everyPrivilege[] = {
    {"S", "SELECT"}, {"I", "INSERT"}, {"U", "UPDATE"}, {"D", "DELETE"}, {"R", "REFERENCES"},
};

// Gives one text for each grantee that lacks something, and an empty list when nobody does. The
// flag before only selects the wording: false for what will be granted, true for what has been.
QStringList lacksText(const Findings &findings, bool before)
{
    QStringList parts;
    const auto add = [&parts, before](const char *user, const QStringList &lacks) {
        if (!lacks.isEmpty())
            parts << texts::privilegesMissing(QString::fromLatin1(user), lacks,
                                              lacks.size() == int(std::size(everyPrivilege)), before);
    };
    add("ADMNACCOUNT", findings.admnaccountLacks);
    add("SYSCREAT", findings.syscreatLacks);
    return parts;
}

// Everything the verdict needs, read in the query's running transaction.
Findings readFindings(ibclient::Query &query)
{
    Findings findings;

    QList<PrivilegeRow> rows;
    // The name columns are padded with blanks, hence the trim. A null grant option counts as none,
    // and a null field name means that the grant covers the whole table.
    query.setSQL(QStringLiteral("select trim(rdb$user), trim(rdb$privilege), coalesce(rdb$grant_option, 0), "
                                "iif(rdb$field_name is null, 0, 1) from rdb$user_privileges "
                                "where rdb$relation_name = 'SELFUPDATES' and rdb$object_type = 0"));
    for (query.Open(); !query.Eof(); query.Next())
        rows.append({query.Fields(0).AsString(), query.Fields(1).AsString(), query.Fields(2).AsInteger() != 0,
                     query.Fields(3).AsInteger() != 0});
    findings.admnaccountLacks = lackingPrivileges(rows, QStringLiteral("ADMNACCOUNT"));
    findings.syscreatLacks = lackingPrivileges(rows, QStringLiteral("SYSCREAT"));

    QStringList present;
    query.setSQL(QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields "
                                "where rdb$relation_name = 'USERS'"));
    for (query.Open(); !query.Eof(); query.Next())
        present << query.Fields(0).AsString();
    // Walking our own list instead of the table's keeps the reported order fixed and leaves out
    // the other columns of USERS.
    for (const QString &column : domainColumns())
        if (present.contains(column))
            findings.domainColumnsLeft << column;

    // The repair's own count, so that both agree on what counts as the marker.
    query.setSQL(QString::fromUtf16(script::CountMarker));
    query.ParamByName(QString::fromUtf16(script::MarkerParam)).setAsString(QString::fromUtf16(script::Marker));
    query.Open();
    findings.markerPresent = query.Fields(0).AsInteger() > 0;
    query.Close();
    return findings;
}

// Unlike the dialog, a list of many databases needs to know why one failed (a missing file is
// not a wrong password); nothing when it attached.
std::optional<TargetResult> attach(ibclient::Database &database, const QString &connectionString,
                                   const BatchLogin &login)
{
    // Filled in by attachForBatch() when it fails, and then carried into the error result.
    QString reason;
    if (attachForBatch(database, connectionString, login, &reason))
        return std::nullopt;
    return TargetResult{Verdict::Error, texts::connectionFailedBecause(reason)};
}

bool hasCode(const ibclient::Exception &error, ISC_STATUS code)
{
    const auto *database = dynamic_cast<const ibclient::DatabaseError *>(&error);
    return database && database->hasCode(code);
}

// Errors another transaction on the same database causes, gone once it ends.
bool isConflict(const ibclient::Exception &error)
{
    for (ISC_STATUS code : {isc_deadlock, isc_update_conflict, isc_lock_conflict, isc_obj_in_use, isc_no_meta_update})
        if (hasCode(error, code))
            return true;
    return false;
}

// How often the script runs at most for one database while another run is at work on it.
constexpr int MaxScriptRuns = 3;

// A read-only snapshot: the three reads agree with each other and can change nothing.
Findings look(ibclient::Database &database)
{
    ibclient::Transaction transaction(database);
    transaction.startReadOnly();
    Findings findings;
    {
        // The inner scope destroys the query before its transaction is committed.
        ibclient::Query query(transaction);
        findings = readFindings(query);
    }
    transaction.Commit();
    return findings;
}

// The files that attempts have kept, named on the target's line: the last one's beside what a
// successful repair made, those of failed attempts after any result (their values are still in the
// database, the columns were not dropped).
TargetResult namingKept(TargetResult result, const QStringList &keptByFailures)
{
    if (keptByFailures.isEmpty())
        return result;
    const QString kept = result.verdict == Verdict::Repaired ? texts::keptEarlier(keptByFailures)
                                                             : texts::keptButNotDropped(keptByFailures);
    result.message += (result.message.isEmpty() ? QString() : QStringLiteral("; ")) + kept;
    return result;
}

} // namespace

TargetResult checkDatabase(const QString &connectionString, const BatchLogin &login)
{
    ibclient::Database database;
    if (const std::optional<TargetResult> failed = attach(database, connectionString, login))
        return *failed;
    try {
        return checkVerdict(look(database));
    } catch (const ibclient::Exception &e) {
        return {Verdict::Error, e.message()};
    }
}

TargetResult repairDatabase(const QString &connectionString, const BatchLogin &login, const DroppedValues *keeper)
{
    ibclient::Database database;
    if (const std::optional<TargetResult> failed = attach(database, connectionString, login))
        return *failed;
    // The same bound as the attachment's: an unattended run never waits for ever behind another.
    const int lockTimeout = login.timeoutSeconds > 0 ? login.timeoutSeconds : DialogLockTimeout;
    TargetResult failedRepair;
    QStringList keptByFailures;
    bool conflict = false;
    for (int run = 0;; ++run) {
        // Give the other run's transaction time to end.
        if (conflict)
            std::this_thread::sleep_for(std::chrono::milliseconds(100 * run));
        Findings findings;
        try {
            findings = look(database);
        } catch (const ibclient::Exception &e) {
            return namingKept(run == 0 ? TargetResult{Verdict::Error, e.message()} : failedRepair, keptByFailures);
        }
        const TargetResult verdict = checkVerdict(findings);
        if (verdict.verdict != Verdict::NeedsRepair) {
            if (run == 0)
                return verdict;
            if (verdict.verdict == Verdict::UpToDate)
                return namingKept({Verdict::UpToDate, texts::repairedMeanwhile()}, keptByFailures);
            return namingKept(failedRepair, keptByFailures);
        }
        if (run > 0 && (!conflict || run >= MaxScriptRuns))
            return namingKept(failedRepair, keptByFailures);

        ibclient::Transaction transaction(database);
        ibclient::Query query(transaction);
        QString keptIn;
        const std::function<void()> keep = [&] { keptIn = keeper->keep(transaction, connectionString); };
        // With no column left the drop could only fail; with them, USERS is reserved, so that
        // what is kept is what is dropped.
        const bool dropAllowed = !findings.domainColumnsLeft.isEmpty();
        try {
            runScript(transaction, query, {lockTimeout, dropAllowed}, dropAllowed,
                      keeper ? keep : std::function<void()>());
            QString made = changesMade(findings);
            if (!keptIn.isEmpty())
                made += QStringLiteral("; ") + texts::droppedValuesKept(keptIn);
            return namingKept({Verdict::Repaired, made}, keptByFailures);
        } catch (const ibclient::Exception &e) {
            // Back to the last commit point, as the interactive run's clean-up does; the script's
            // error is the one to report.
            try {
                rollBackIfActive(transaction);
            } catch (const ibclient::Exception &) {
            }
            if (!keptIn.isEmpty())
                keptByFailures << keptIn;
            const bool busy = isLockWaitInVain(database, e);
            failedRepair = {Verdict::Error, busy ? texts::databaseBusyFor(lockTimeout) : e.message()};
            // A wait that ran out would only run out again; a lock the server refused at once (some
            // of its own it never waits for) may be free on the next try.
            conflict = isConflict(e) && (!busy || hasCode(e, isc_lock_conflict));
        }
    }
}

QStringList lackingPrivileges(const QList<PrivilegeRow> &rows, const QString &user)
{
    QStringList lacks;
    for (const PrivilegeName &privilege : everyPrivilege) {
        const bool held = std::any_of(rows.begin(), rows.end(), [&](const PrivilegeRow &row) {
            return row.user.compare(user, Qt::CaseInsensitive) == 0 &&
                   row.privilege == QLatin1String(privilege.letter) && row.grantOption && !row.column;
        });
        if (!held)
            lacks << QString::fromLatin1(privilege.name);
    }
    return lacks;
}

TargetResult checkVerdict(const Findings &findings)
{
    // Comes first, so that a half-dropped set of columns is an error even when privileges are
    // missing as well. Once the marker is present, leftover columns no longer matter.
    if (!findings.markerPresent && !findings.domainColumnsLeft.isEmpty() && !findings.allDomainColumnsLeft())
        return {Verdict::Error, texts::columnsPartlyLeft(QString::fromUtf16(script::Marker), domainColumns(),
                                                         findings.domainColumnsLeft)};
    QStringList changes;
    if (!findings.privilegesComplete())
        changes << texts::willGrantAgain(lacksText(findings, false));
    if (findings.columnsToDrop())
        changes << texts::willDropColumns(domainColumns(), QString::fromUtf16(script::Marker));
    if (changes.isEmpty())
        return {Verdict::UpToDate, QString()};
    return {Verdict::NeedsRepair, changes.join(QStringLiteral("; "))};
}

// Must test the same conditions as checkVerdict(), or the report would differ from what the check
// announced. Gives an empty text when nothing was to be changed.
QString changesMade(const Findings &findings)
{
    QStringList changes;
    if (!findings.privilegesComplete())
        changes << texts::grantedAgain(lacksText(findings, true));
    if (findings.columnsToDrop())
        changes << texts::columnsDropped(domainColumns());
    return changes.join(QStringLiteral("; "));
}

} // namespace fixup
